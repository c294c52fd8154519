/*
 * Narrows QPlainTextEdit's insertion to plain text; a null source or one without text inserts
 * nothing.
 */
#include "plaintextmemo.h"

#include <QMimeData>

PlainTextMemo::PlainTextMemo(const QString &text, QWidget *parent)
    : QPlainTextEdit(text, parent)
{
}

void PlainTextMemo::insertFromMimeData(const QMimeData *source)
{
    if (source && source->hasText())
        insertPlainText(source->text());
}
