#pragma once

#include <QPlainTextEdit>

// A plain-text box that takes only the text of what is pasted or dropped.
// Qt's own handling of a paste reads formats that an empty clipboard (no
// program owns it, as after the copying program has quit without a
// clipboard manager) may fail to give, and crashes; plain text is all a
// memo wants anyway.
class PlainTextMemo : public QPlainTextEdit {
    Q_OBJECT

public:
    PlainTextMemo(const QString &text, QWidget *parent);

protected:
    void insertFromMimeData(const QMimeData *source) override;
};
