/*
 * Lists the expected look of the controls as constant data, one row for each control, with its
 * place, text, font and input limit. Rows are tied together by name: a row's parent is either
 * Form1, the window itself, which has no row, or a container listed earlier in the table. Geometry
 * is relative to that parent, so moving a container leaves its children's rows unchanged. As the
 * values are a second statement of the design, a deliberate change to the layout has to be made
 * here as well.
 */
#pragma once

#include <QRect>

// What the window must look like, written out independently of the layout
// table that builds it: every control of the window and its overlays.
struct DesignedControl {
    const char *name;
    // The exact class, not a base: the link is a ClickableLabel, although it is listed among plain
    // QLabels.
    const char *className;
    const char *parent;
    // Left, top, width and height inside the parent. For example, edt1 at 280, 32 in grp1 at 8, 40
    // lies at 288, 72 in the window.
    QRect geometry;
    // Needs decoding as UTF-8, since most captions are Cyrillic; read as Latin-1 they would never
    // match. Empty for the panels, the pictures and edt9.
    const char *text; // UTF-8
    // The font's height in pixels, not points, so it doesn't vary with the screen's resolution.
    // Controls without text have a value too.
    int pixelSize;
    bool bold;
    bool underline;
    bool red;
    // An unlimited QLineEdit reports 32767 by default, not 0, so 0 here must be treated as a
    // special case and not compared directly.
    int maxLength; // -1: not an edit field; 0: no limit
};

// Rows are filled by position, so a new member in the middle of the struct shifts the values after
// it. The two players' groups mirror each other, with fields 32 pixels apart; grp2 is 8 wider and
// its fields start 8 further right, which leaves the same margin: 345 - 280 - 57 = 8 and 353 - 288
// - 57 = 8. Numbers in names don't follow the position: edt10 and edt11 are second in their
// groups. The three overlays share one rectangle and cover the same part of the window.
inline const DesignedControl kDesignedControls[] = {
    {"lbl1", "QLabel", "Form1", {8, 8, 354, 19},
     "Введите основные параметры дуэлянтов:", 16, true, false, false, -1},
    {"grp1", "QGroupBox", "Form1", {8, 40, 345, 169},
     "Параметры игрока №1", 16, false, false, false, -1},
    {"lbl3", "QLabel", "grp1", {8, 40, 219, 18},
     "Боевой параметр игрока1 (БП):", 15, false, false, false, -1},
    {"edt1", "QLineEdit", "grp1", {280, 32, 57, 27}, "0", 16, false, false, false, 3},
    {"lbl11", "QLabel", "grp1", {8, 72, 269, 18},
     "Очки огнестрельного оружия (ОгнОр):", 15, false, false, false, -1},
    {"edt10", "QLineEdit", "grp1", {280, 64, 57, 27}, "0", 16, false, false, false, 0},
    {"lbl2", "QLabel", "grp1", {8, 104, 232, 18},
     "Очки холодного оружия (ХолОр):", 15, false, false, false, -1},
    {"edt2", "QLineEdit", "grp1", {280, 96, 57, 27}, "0", 16, false, false, false, 3},
    {"lbl4", "QLabel", "grp1", {8, 136, 187, 18},
     "Очки защиты кирасы (ОЗ):", 15, false, false, false, -1},
    {"edt3", "QLineEdit", "grp1", {280, 128, 57, 27}, "0", 16, false, false, false, 3},
    {"grp2", "QGroupBox", "Form1", {360, 40, 353, 169},
     "Параметры игрока №2", 16, false, false, false, -1},
    {"lbl5", "QLabel", "grp2", {8, 40, 219, 18},
     "Боевой параметр игрока2 (БП):", 15, false, false, false, -1},
    {"edt4", "QLineEdit", "grp2", {288, 32, 57, 27}, "0", 16, false, false, false, 3},
    {"lbl12", "QLabel", "grp2", {8, 72, 269, 18},
     "Очки огнестрельного оружия (ОгнОр):", 15, false, false, false, -1},
    {"edt11", "QLineEdit", "grp2", {288, 64, 57, 27}, "0", 16, false, false, false, 0},
    {"lbl6", "QLabel", "grp2", {8, 104, 232, 18},
     "Очки холодного оружия (ХолОр):", 15, false, false, false, -1},
    {"edt5", "QLineEdit", "grp2", {288, 96, 57, 27}, "0", 16, false, false, false, 3},
    {"lbl7", "QLabel", "grp2", {8, 136, 187, 18},
     "Очки защиты кирасы (ОЗ):", 15, false, false, false, -1},
    {"edt6", "QLineEdit", "grp2", {288, 128, 57, 27}, "0", 16, false, false, false, 3},
    {"grp3", "QGroupBox", "Form1", {8, 224, 705, 57},
     "Выберите тип дуэли:", 16, true, false, false, -1},
    {"fire1", "QRadioButton", "grp3", {11, 24, 169, 17},
     "На пистолетах (ОГ)", 16, false, false, false, -1},
    {"fire2", "QRadioButton", "grp3", {224, 24, 217, 17},
     "Холодным оружием (ХО)", 16, false, false, false, -1},
    {"fire3", "QRadioButton", "grp3", {480, 24, 209, 17},
     "Смешанное оружие (СВ)", 16, false, false, false, -1},
    {"btn1", "QPushButton", "Form1", {8, 296, 705, 33},
     "Рассчитать дуэль", 13, true, false, false, -1},
    {"lbl8", "QLabel", "Form1", {8, 344, 131, 19}, "Ходы игрока №1:", 16, false, false, false, -1},
    {"edt7", "QLineEdit", "Form1", {8, 368, 705, 24},
     "Ещё не рассчитано!", 13, false, false, false, 0},
    {"lbl9", "QLabel", "Form1", {8, 400, 131, 19}, "Ходы игрока №2:", 16, false, false, false, -1},
    {"edt8", "QLineEdit", "Form1", {8, 424, 705, 24},
     "Ещё не рассчитано!", 13, false, false, false, 0},
    {"btn2", "QPushButton", "Form1", {8, 464, 705, 33}, "Выход", 13, true, false, false, -1},
    {"lbl10", "QLabel", "Form1", {224, 512, 254, 19},
     "Сообщение об ошибке ввода:", 16, true, false, true, -1},
    {"edt9", "QLineEdit", "Form1", {8, 536, 705, 27}, "", 16, false, false, false, 0},
    {"ForHelp", "QPushButton", "Form1", {686, 8, 27, 25}, "?", 13, true, false, false, -1},
    {"btn3", "QPushButton", "Form1", {654, 8, 27, 25}, "...", 13, true, false, false, -1},
    {"btnOdds", "QPushButton", "Form1", {622, 8, 27, 25}, "%", 13, true, false, false, -1},
    {"OddsPanel", "QFrame", "Form1", {8, 8, 705, 561}, "", 13, true, false, false, -1},
    {"ForOddsClose", "QPushButton", "OddsPanel", {608, 528, 91, 25},
     "Вернуться", 13, true, false, false, -1},
    {"HelpPanel", "QFrame", "Form1", {8, 8, 705, 561}, "", 13, true, false, false, -1},
    {"HelpImg", "QLabel", "HelpPanel", {8, 8, 689, 545}, "", 13, true, false, false, -1},
    {"ForHelpClose", "QPushButton", "HelpPanel", {608, 528, 91, 25},
     "Вернуться", 13, true, false, false, -1},
    {"AboutPanel", "QFrame", "Form1", {8, 8, 705, 561}, "", 13, true, false, false, -1},
    {"AboutImg", "QLabel", "AboutPanel", {0, 0, 705, 561}, "", 13, true, false, false, -1},
    {"Tarnhollow", "ClickableLabel", "AboutPanel", {136, 320, 443, 58},
     "tarnhollow.ru", 48, true, true, true, -1},
    {"ForAboutClose", "QPushButton", "AboutPanel", {608, 528, 91, 25},
     "Вернуться", 13, true, false, false, -1},
};
