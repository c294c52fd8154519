#pragma once

// The window's design as plain data: every control's place, size, text and
// font, and the texts a screen reader hears. It needs no Qt, so that the web
// page is made from the same table.

#include "helptext.h"

#include <climits>
#include <span>
#include <string_view>

namespace form {

enum class ControlKind {
    Label,
    GroupBox,
    Edit,
    RadioButton,
    Button,
    Panel,   // an overlay: raised one-pixel bevel, hidden at start
    Picture, // a picture box: its picture is drawn unscaled from the top-left corner
    Link,    // a label that reacts to clicks, with a hand cursor
    Value,   // a label the window fills in, aligned right
    Chart,   // the odds overlay's bar chart
    Memo,    // a text box of many lines
    List,    // a list of lines, one of them current
};

enum class Weight { Inherited, Regular, Bold };

// A control's own font; whatever is left as inherited comes from its
// container, as with every control that has no font of its own.
struct FontSpec {
    int pixelSize = 0; // 0: the container's size
    Weight weight = Weight::Inherited;
    bool underline = false;
    bool red = false; // otherwise the palette's text colour
};

inline constexpr int kNoLengthLimit = INT_MAX;

// A place and size in pixels, relative to a control's container.
struct Box {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// One control of the main window: its name (also its objectName), kind,
// container, geometry relative to that container, text (UTF-8) and font.
struct ControlSpec {
    std::string_view name;
    ControlKind kind;
    std::string_view parent; // empty: the window itself
    Box geometry;
    std::string_view text;
    FontSpec font;
    int maxLength = kNoLengthLimit; // edit fields only
};

// A label and the field it names, for screen readers.
struct BuddySpec {
    std::string_view label;
    std::string_view field;
};

inline constexpr std::string_view kWindowName = "Form1";
inline constexpr std::string_view kWindowCaption = "Quorvane";
// The window's designed place on the screen (its frame's top-left corner) and
// the size of its working area.
inline constexpr int kWindowLeft = 266;
inline constexpr int kWindowTop = 230;
inline constexpr int kClientWidth = 723;
inline constexpr int kClientHeight = 578;
inline constexpr FontSpec kWindowFont{13, Weight::Bold};

// The application id, shared by the desktop entry, the metainfo and the icon.
inline constexpr std::string_view kApplicationId = "org.quorvane.Quorvane";
// The window icon's sizes, compiled in as ":/icons/<size>.png".
inline constexpr int kIconSizes[] = {48, 64, 128, 256};
inline constexpr int kParameterLength = 3;

// The web site Quorvane was made for: the link's text, and where it leads.
inline constexpr std::string_view kSiteHost = "tarnhollow.ru";
inline constexpr std::string_view kSiteAddress = "http://tarnhollow.ru/";
static_assert(kSiteAddress.substr(7, kSiteHost.size()) == kSiteHost);

// The overlays' pictures, compiled in as resources.
inline constexpr std::string_view kHelpPicture = ":/pictures/help.png";
inline constexpr std::string_view kAboutPicture = ":/pictures/about.jpg";

// Every control of the main window in creation order, which is also the
// stacking order: later controls lie in front of earlier ones.
inline constexpr ControlSpec kMainControls[] = {
    {"lbl1", ControlKind::Label, "", {8, 8, 354, 19}, "Введите основные параметры дуэлянтов:",
     {16, Weight::Bold}},

    {"grp1", ControlKind::GroupBox, "", {8, 40, 345, 169}, "Параметры игрока №1",
     {16, Weight::Regular}},
    {"lbl3", ControlKind::Label, "grp1", {8, 40, 219, 18}, "Боевой параметр игрока1 (БП):", {15}},
    {"edt1", ControlKind::Edit, "grp1", {280, 32, 57, 27}, "0", {}, kParameterLength},
    {"lbl11", ControlKind::Label, "grp1", {8, 72, 269, 18}, "Очки огнестрельного оружия (ОгнОр):",
     {15}},
    {"edt10", ControlKind::Edit, "grp1", {280, 64, 57, 27}, "0", {}},
    {"lbl2", ControlKind::Label, "grp1", {8, 104, 232, 18}, "Очки холодного оружия (ХолОр):",
     {15}},
    {"edt2", ControlKind::Edit, "grp1", {280, 96, 57, 27}, "0", {}, kParameterLength},
    {"lbl4", ControlKind::Label, "grp1", {8, 136, 187, 18}, "Очки защиты кирасы (ОЗ):", {15}},
    {"edt3", ControlKind::Edit, "grp1", {280, 128, 57, 27}, "0", {}, kParameterLength},

    {"grp2", ControlKind::GroupBox, "", {360, 40, 353, 169}, "Параметры игрока №2",
     {16, Weight::Regular}},
    {"lbl5", ControlKind::Label, "grp2", {8, 40, 219, 18}, "Боевой параметр игрока2 (БП):", {15}},
    {"edt4", ControlKind::Edit, "grp2", {288, 32, 57, 27}, "0", {}, kParameterLength},
    {"lbl12", ControlKind::Label, "grp2", {8, 72, 269, 18}, "Очки огнестрельного оружия (ОгнОр):",
     {15}},
    {"edt11", ControlKind::Edit, "grp2", {288, 64, 57, 27}, "0", {}},
    {"lbl6", ControlKind::Label, "grp2", {8, 104, 232, 18}, "Очки холодного оружия (ХолОр):",
     {15}},
    {"edt5", ControlKind::Edit, "grp2", {288, 96, 57, 27}, "0", {}, kParameterLength},
    {"lbl7", ControlKind::Label, "grp2", {8, 136, 187, 18}, "Очки защиты кирасы (ОЗ):", {15}},
    {"edt6", ControlKind::Edit, "grp2", {288, 128, 57, 27}, "0", {}, kParameterLength},

    {"grp3", ControlKind::GroupBox, "", {8, 224, 705, 57}, "Выберите тип дуэли:",
     {16, Weight::Bold}},
    {"fire1", ControlKind::RadioButton, "grp3", {11, 24, 169, 17}, "На пистолетах (ОГ)",
     {16, Weight::Regular}},
    {"fire2", ControlKind::RadioButton, "grp3", {224, 24, 217, 17}, "Холодным оружием (ХО)",
     {16, Weight::Regular}},
    {"fire3", ControlKind::RadioButton, "grp3", {480, 24, 209, 17}, "Смешанное оружие (СВ)",
     {16, Weight::Regular}},

    {"btn1", ControlKind::Button, "", {8, 296, 705, 33}, "Рассчитать дуэль", {13, Weight::Bold}},
    {"lbl8", ControlKind::Label, "", {8, 344, 131, 19}, "Ходы игрока №1:", {16, Weight::Regular}},
    {"edt7", ControlKind::Edit, "", {8, 368, 705, 24}, "Ещё не рассчитано!",
     {13, Weight::Regular}},
    {"lbl9", ControlKind::Label, "", {8, 400, 131, 19}, "Ходы игрока №2:", {16, Weight::Regular}},
    {"edt8", ControlKind::Edit, "", {8, 424, 705, 24}, "Ещё не рассчитано!",
     {13, Weight::Regular}},
    {"btn2", ControlKind::Button, "", {8, 464, 705, 33}, "Выход", {13, Weight::Bold}},
    {"lbl10", ControlKind::Label, "", {224, 512, 254, 19}, "Сообщение об ошибке ввода:",
     {16, Weight::Bold, false, true}},
    {"edt9", ControlKind::Edit, "", {8, 536, 705, 27}, "", {16, Weight::Regular}},

    // The overlays and the buttons that open them. Both overlays lie in front
    // of everything else, the About overlay in front of the help overlay.
    {"ForHelp", ControlKind::Button, "", {686, 8, 27, 25}, "?", {}},
    {"btn3", ControlKind::Button, "", {654, 8, 27, 25}, "...", {}},
    {"btnOdds", ControlKind::Button, "", {622, 8, 27, 25}, "%", {}},
    {"btnVerify", ControlKind::Button, "", {590, 8, 27, 25}, "#", {}},
    {"btnJournal", ControlKind::Button, "", {558, 8, 27, 25}, "Ж", {}},

    // The odds overlay: in front of the window's controls, behind help and About.
    {"OddsPanel", ControlKind::Panel, "", {8, 8, 705, 561}, "", {}},
    {"lblOddsTitle", ControlKind::Label, "OddsPanel", {16, 12, 300, 22}, "Шансы",
     {19, Weight::Bold}},
    {"lblOddsMethod", ControlKind::Label, "OddsPanel", {16, 40, 673, 18}, "",
     {13, Weight::Regular}},
    {"lblOddsError", ControlKind::Label, "OddsPanel", {16, 72, 673, 19}, "",
     {16, Weight::Bold, false, true}},
    {"lblOddsPlayer1", ControlKind::Label, "OddsPanel", {16, 72, 260, 19}, "Победа игрока №1:",
     {16, Weight::Regular}},
    {"valOddsPlayer1", ControlKind::Value, "OddsPanel", {280, 72, 90, 19}, "", {16, Weight::Bold}},
    {"lblOddsPlayer2", ControlKind::Label, "OddsPanel", {16, 98, 260, 19}, "Победа игрока №2:",
     {16, Weight::Regular}},
    {"valOddsPlayer2", ControlKind::Value, "OddsPanel", {280, 98, 90, 19}, "", {16, Weight::Bold}},
    {"lblOddsBoth", ControlKind::Label, "OddsPanel", {16, 124, 260, 19},
     "Оба убиты в одном ходу:", {16, Weight::Regular}},
    {"valOddsBoth", ControlKind::Value, "OddsPanel", {280, 124, 90, 19}, "", {16, Weight::Bold}},
    {"lblOddsNobody", ControlKind::Label, "OddsPanel", {16, 150, 260, 19},
     "Никто не пал за 101 ход:", {16, Weight::Regular}},
    {"valOddsNobody", ControlKind::Value, "OddsPanel", {280, 150, 90, 19}, "", {16, Weight::Bold}},
    {"lblOddsMoves", ControlKind::Label, "OddsPanel", {16, 176, 260, 19},
     "Ожидаемое число ходов:", {16, Weight::Regular}},
    {"valOddsMoves", ControlKind::Value, "OddsPanel", {280, 176, 90, 19}, "", {16, Weight::Bold}},
    {"lblOddsChart", ControlKind::Label, "OddsPanel", {16, 210, 400, 19},
     "Сколько ходов длится дуэль:", {16, Weight::Regular}},
    {"OddsChart", ControlKind::Chart, "OddsPanel", {16, 234, 673, 284}, "", {}},
    {"ForOddsClose", ControlKind::Button, "OddsPanel", {608, 528, 91, 25}, "Вернуться", {}},

    // The verifiable duel's overlay: in front of the odds, behind help and About.
    {"VerifyPanel", ControlKind::Panel, "", {8, 8, 705, 561}, "", {}},
    {"lblVerifyTitle", ControlKind::Label, "VerifyPanel", {16, 12, 400, 22}, "Проверяемая дуэль",
     {19, Weight::Bold}},
    {"lblVerifyStep1", ControlKind::Label, "VerifyPanel", {16, 40, 673, 17},
     kVerifiableSteps[0], {13, Weight::Regular}},
    {"lblVerifyStep2", ControlKind::Label, "VerifyPanel", {16, 57, 673, 17},
     kVerifiableSteps[1], {13, Weight::Regular}},
    {"lblVerifyStep3", ControlKind::Label, "VerifyPanel", {16, 74, 673, 17},
     kVerifiableSteps[2], {13, Weight::Regular}},
    {"lblVerifyLimits", ControlKind::Label, "VerifyPanel", {16, 94, 673, 34}, kVerifiableLimits,
     {13, Weight::Regular}},
    {"lblSecret", ControlKind::Label, "VerifyPanel", {16, 138, 130, 19}, "Секрет:",
     {16, Weight::Regular}},
    {"edtSecret", ControlKind::Edit, "VerifyPanel", {150, 134, 300, 27}, "",
     {13, Weight::Regular}},
    {"btnNewSecret", ControlKind::Button, "VerifyPanel", {458, 134, 130, 27}, "Новый секрет", {}},
    {"btnCopySecret", ControlKind::Button, "VerifyPanel", {596, 134, 93, 27}, "Копировать", {}},
    {"lblFingerprint", ControlKind::Label, "VerifyPanel", {16, 170, 130, 19}, "Отпечаток:",
     {16, Weight::Regular}},
    {"edtFingerprint", ControlKind::Edit, "VerifyPanel", {150, 166, 438, 27}, "",
     {11, Weight::Regular}},
    {"btnCopyFingerprint", ControlKind::Button, "VerifyPanel", {596, 166, 93, 27}, "Копировать",
     {}},
    {"lblWord1", ControlKind::Label, "VerifyPanel", {16, 202, 130, 19}, "Слово игрока №1:",
     {16, Weight::Regular}},
    {"edtWord1", ControlKind::Edit, "VerifyPanel", {150, 198, 300, 27}, "", {13, Weight::Regular}},
    {"btnSuggestWord1", ControlKind::Button, "VerifyPanel", {458, 198, 130, 27},
     "Придумать слово", {}},
    {"lblWord2", ControlKind::Label, "VerifyPanel", {16, 234, 130, 19}, "Слово игрока №2:",
     {16, Weight::Regular}},
    {"edtWord2", ControlKind::Edit, "VerifyPanel", {150, 230, 300, 27}, "", {13, Weight::Regular}},
    {"btnSuggestWord2", ControlKind::Button, "VerifyPanel", {458, 230, 130, 27},
     "Придумать слово", {}},
    {"btnPlayVerified", ControlKind::Button, "VerifyPanel", {16, 264, 673, 29},
     "Сыграть проверяемую дуэль", {13, Weight::Bold}},
    {"lblVerifyStatus", ControlKind::Label, "VerifyPanel", {16, 298, 673, 51}, "",
     {13, Weight::Bold}},
    {"lblPost", ControlKind::Label, "VerifyPanel", {16, 351, 300, 19}, "Пост для форума:",
     {16, Weight::Regular}},
    {"memPost", ControlKind::Memo, "VerifyPanel", {16, 371, 673, 48}, "", {12, Weight::Regular}},
    {"btnCopyPost", ControlKind::Button, "VerifyPanel", {16, 423, 160, 25}, "Копировать пост", {}},
    {"btnCopyParts", ControlKind::Button, "VerifyPanel", {184, 423, 180, 25},
     "Копировать частями", {}},
    {"lblCheck", ControlKind::Label, "VerifyPanel", {16, 452, 673, 19},
     "Вставьте пост или всю ветку, чтобы проверить:", {16, Weight::Regular}},
    {"memCheck", ControlKind::Memo, "VerifyPanel", {16, 472, 673, 50}, "", {12, Weight::Regular}},
    {"btnCheckPost", ControlKind::Button, "VerifyPanel", {16, 528, 160, 25}, "Проверить пост", {}},
    {"ForVerifyClose", ControlKind::Button, "VerifyPanel", {608, 528, 91, 25}, "Вернуться", {}},

    // The journal of duels: in front of the verifiable duel's overlay, so
    // that an entry opened from it shows there once the journal closes.
    {"JournalPanel", ControlKind::Panel, "", {8, 8, 705, 561}, "", {}},
    {"lblJournalTitle", ControlKind::Label, "JournalPanel", {16, 12, 400, 22}, "Журнал дуэлей",
     {19, Weight::Bold}},
    {"lblJournalNote", ControlKind::Label, "JournalPanel", {16, 38, 673, 17},
     "Журнал хранится только на этом устройстве; в нём секреты проверяемых дуэлей.",
     {13, Weight::Regular}},
    {"lblJournalFilter", ControlKind::Label, "JournalPanel", {16, 66, 60, 19}, "Найти:",
     {16, Weight::Regular}},
    {"edtJournalFilter", ControlKind::Edit, "JournalPanel", {80, 62, 609, 27}, "",
     {13, Weight::Regular}},
    {"lstJournal", ControlKind::List, "JournalPanel", {16, 96, 673, 326}, "",
     {13, Weight::Regular}},
    {"lblJournalLabel", ControlKind::Label, "JournalPanel", {16, 434, 90, 19}, "Название:",
     {16, Weight::Regular}},
    {"edtJournalLabel", ControlKind::Edit, "JournalPanel", {110, 430, 440, 27}, "",
     {13, Weight::Regular}, 100},
    {"btnJournalLabel", ControlKind::Button, "JournalPanel", {558, 430, 131, 27}, "Назвать", {}},
    {"lblJournalStatus", ControlKind::Label, "JournalPanel", {16, 462, 673, 60}, "",
     {13, Weight::Regular}},
    {"btnJournalOpen", ControlKind::Button, "JournalPanel", {16, 528, 94, 25}, "Открыть", {}},
    {"btnJournalCopy", ControlKind::Button, "JournalPanel", {114, 528, 104, 25}, "Копировать",
     {}},
    {"btnJournalDelete", ControlKind::Button, "JournalPanel", {222, 528, 86, 25}, "Удалить", {}},
    {"btnJournalDeleteAll", ControlKind::Button, "JournalPanel", {312, 528, 106, 25},
     "Удалить всё", {}},
    {"btnJournalExport", ControlKind::Button, "JournalPanel", {422, 528, 88, 25}, "Экспорт…", {}},
    {"btnJournalImport", ControlKind::Button, "JournalPanel", {514, 528, 88, 25}, "Импорт…", {}},
    {"ForJournalClose", ControlKind::Button, "JournalPanel", {608, 528, 91, 25}, "Вернуться", {}},

    {"HelpPanel", ControlKind::Panel, "", {8, 8, 705, 561}, "", {}},
    {"HelpImg", ControlKind::Picture, "HelpPanel", {8, 8, 689, 545}, "", {}},
    {"ForHelpClose", ControlKind::Button, "HelpPanel", {608, 528, 91, 25}, "Вернуться", {}},

    {"AboutPanel", ControlKind::Panel, "", {8, 8, 705, 561}, "", {}},
    {"AboutImg", ControlKind::Picture, "AboutPanel", {0, 0, 705, 561}, "", {}},
    {"Tarnhollow", ControlKind::Link, "AboutPanel", {136, 320, 443, 58}, kSiteHost,
     {48, Weight::Bold, true, true}},
    {"ForAboutClose", ControlKind::Button, "AboutPanel", {608, 528, 91, 25}, "Вернуться", {}},
};

// The eight parameter fields in the order the engine reads them: player 1's
// bp, firearm, melee and armour, then player 2's.
inline constexpr std::string_view kParameterFields[] = {
    "edt1", "edt10", "edt2", "edt3", "edt4", "edt11", "edt5", "edt6",
};

inline constexpr BuddySpec kBuddies[] = {
    {"lbl3", "edt1"}, {"lbl11", "edt10"}, {"lbl2", "edt2"}, {"lbl4", "edt3"},
    {"lbl5", "edt4"}, {"lbl12", "edt11"}, {"lbl6", "edt5"}, {"lbl7", "edt6"},
    {"lbl8", "edt7"}, {"lbl9", "edt8"},   {"lbl10", "edt9"},
    {"lblSecret", "edtSecret"}, {"lblFingerprint", "edtFingerprint"},
    {"lblWord1", "edtWord1"}, {"lblWord2", "edtWord2"},
    {"lblPost", "memPost"}, {"lblCheck", "memCheck"},
    {"lblJournalFilter", "edtJournalFilter"}, {"lblJournalLabel", "edtJournalLabel"},
};

// The keyboard order. Of the three duel-type buttons only the checked one is
// a stop; the arrow keys move between them. The overlays' own controls come
// last; they are stops only while their overlay is open.
inline constexpr std::string_view kTabOrder[] = {
    "btn1", "edt1", "edt2", "edt3", "edt10", "edt4", "edt5", "edt6", "edt11",
    "edt7", "edt8", "edt9", "fire1", "fire2", "fire3", "btn2", "ForHelp", "btn3", "btnOdds",
    "btnVerify", "btnJournal",
    "ForOddsClose",
    "edtSecret", "btnNewSecret", "btnCopySecret", "edtFingerprint", "btnCopyFingerprint",
    "edtWord1", "btnSuggestWord1", "edtWord2", "btnSuggestWord2", "btnPlayVerified", "memPost",
    "btnCopyPost", "btnCopyParts", "memCheck", "btnCheckPost", "ForVerifyClose",
    "edtJournalFilter", "lstJournal", "edtJournalLabel", "btnJournalLabel", "btnJournalOpen",
    "btnJournalCopy", "btnJournalDelete", "btnJournalDeleteAll", "btnJournalExport",
    "btnJournalImport", "ForJournalClose",
    "ForHelpClose", "Tarnhollow", "ForAboutClose",
};

// An overlay: its panel, the button that closes it and the corner button
// that opens it. Listed from back to front.
struct Overlay {
    std::string_view panel;
    std::string_view closeButton;
    std::string_view openButton;
};

inline constexpr Overlay kOverlays[] = {
    {"OddsPanel", "ForOddsClose", "btnOdds"},
    {"VerifyPanel", "ForVerifyClose", "btnVerify"},
    {"JournalPanel", "ForJournalClose", "btnJournal"},
    {"HelpPanel", "ForHelpClose", "ForHelp"},
    {"AboutPanel", "ForAboutClose", "btn3"},
};

// What a screen reader says for a control whose text alone does not say
// what it is or whose it is, and a description where one helps. A name
// holds the control's visible text (its own, or its label's without the
// colon), so that a user of voice control can say what they see.
struct AccessibleText {
    std::string_view control;
    std::string_view name;
    std::string_view description = {};
};

inline constexpr AccessibleText kAccessibleTexts[] = {
    {"btnOdds", "Шансы дуэли (%)"},
    {"btn3", "О программе (...)"},
    {"btnVerify", "Проверка дуэли (#)"},
    {"VerifyPanel", "Проверяемая дуэль"},
    {"btnJournal", "Ж — журнал дуэлей"},
    {"JournalPanel", "Журнал дуэлей"},
    {"edtJournalFilter", "Найти в журнале"},
    {"lstJournal", "Записи журнала, новые сверху"},
    {"edtJournalLabel", "Название записи"},
    {"btnJournalLabel", "Назвать выбранную запись"},
    {"btnJournalOpen", "Открыть выбранную запись"},
    {"btnJournalCopy", "Копировать выбранную запись для форума"},
    {"btnJournalDelete", "Удалить выбранную запись"},
    {"btnJournalDeleteAll", "Удалить всё: все записи журнала"},
    {"btnJournalExport", "Экспорт… журнала в файл"},
    {"btnJournalImport", "Импорт… журнала из файла"},
    {"edtSecret", "Секрет"},
    {"btnCopySecret", "Копировать секрет"},
    {"edtFingerprint", "Отпечаток"},
    {"btnCopyFingerprint", "Копировать отпечаток"},
    {"edtWord1", "Слово игрока №1"},
    {"btnSuggestWord1", "Придумать слово игрока №1"},
    {"edtWord2", "Слово игрока №2"},
    {"btnSuggestWord2", "Придумать слово игрока №2"},
    {"memPost", "Пост для форума"},
    {"memCheck", "Вставьте пост или всю ветку, чтобы проверить"},
    {"ForHelp", "Справка (?)"},
    {"edt1", "Боевой параметр игрока1 (БП)"},
    {"edt10", "Очки огнестрельного оружия (ОгнОр) игрока1"},
    {"edt2", "Очки холодного оружия (ХолОр) игрока1"},
    {"edt3", "Очки защиты кирасы (ОЗ) игрока1"},
    {"edt4", "Боевой параметр игрока2 (БП)"},
    {"edt11", "Очки огнестрельного оружия (ОгнОр) игрока2"},
    {"edt5", "Очки холодного оружия (ХолОр) игрока2"},
    {"edt6", "Очки защиты кирасы (ОЗ) игрока2"},
    {"edt7", "Ходы игрока №1"},
    {"edt8", "Ходы игрока №2"},
    {"edt9", "Сообщение об ошибке ввода"},
    {"OddsPanel", "Шансы дуэли"},
    {"HelpPanel", "Справка"},
    {"AboutPanel", "О программе"},
    {"HelpImg", "Пример заполненного окна",
     "Окно с примером: игрок 1 — 20, 4, 4, 3; игрок 2 — 22, 4, 4, 3; смешанная дуэль; "
     "ниже журналы ходов обоих игроков с пояснениями, как их читать."},
    {"AboutImg", "Посвящение",
     "Логотип сайта и надпись крупными буквами: программа сделана специально для этого "
     "сайта."},
    {"OddsChart", "Сколько ходов длится дуэль"},
};

// The odds overlay's controls that show a result; they give way to
// lblOddsError when the fields are invalid.
inline constexpr std::string_view kOddsResultControls[] = {
    "lblOddsMethod", "lblOddsPlayer1", "valOddsPlayer1", "lblOddsPlayer2", "valOddsPlayer2",
    "lblOddsBoth",   "valOddsBoth",    "lblOddsNobody",  "valOddsNobody",  "lblOddsMoves",
    "valOddsMoves",  "lblOddsChart",   "OddsChart",
};

} // namespace form
