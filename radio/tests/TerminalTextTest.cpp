#include "radio/ui/TerminalText.h"
#include "tests/support/QtPrinters.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <gtest/gtest.h>

using qm::AppendTextToTextArea;
using qm::kTerminalEndMarker;

namespace {
const QString M(kTerminalEndMarker);
}

TEST(TerminalText, AppendsKeepOneEndMarkerAtTheEnd)
{
    QPlainTextEdit area;
    AppendTextToTextArea(QStringLiteral("DX de K1ABC: 14025.0 W1AW"), &area);
    EXPECT_EQ(area.toPlainText(), "DX de K1ABC: 14025.0 W1AW" + M);
    EXPECT_EQ(area.textCursor().position(), area.toPlainText().size());

    AppendTextToTextArea(QStringLiteral(" second\n"), &area);
    EXPECT_EQ(area.toPlainText(), "DX de K1ABC: 14025.0 W1AW second\n" + M);

    AppendTextToTextArea(QString(), &area);  // nothing new: the same text
    EXPECT_EQ(area.toPlainText(), "DX de K1ABC: 14025.0 W1AW second\n" + M);
    EXPECT_EQ(area.textCursor().position(), area.toPlainText().size());
}

TEST(TerminalText, LineEndsStayLineEnds)
{
    QPlainTextEdit area;
    AppendTextToTextArea(QStringLiteral("a\r\nb\nc\rd"), &area);
    // The text area keeps lines as blocks; CR LF, LF and CR each end one line.
    EXPECT_EQ(area.toPlainText(), "a\nb\nc\nd" + M);
    EXPECT_EQ(area.document()->blockCount(), 4);
}

TEST(TerminalText, MarkersInTheTextAreRemovedByTheNextAppend)
{
    QPlainTextEdit area;
    AppendTextToTextArea("x" + M + "y", &area);
    EXPECT_EQ(area.toPlainText(), "x" + M + "y" + M);
    AppendTextToTextArea(QStringLiteral("z"), &area);
    EXPECT_EQ(area.toPlainText(), "xyz" + M);
}

TEST(TerminalText, EditsByOthersBetweenAppendsAreRespected)
{
    QPlainTextEdit area;
    AppendTextToTextArea(QStringLiteral("one"), &area);
    area.setPlainText("a" + M + "b" + M);  // someone else rewrote the area
    AppendTextToTextArea(QStringLiteral("c"), &area);
    EXPECT_EQ(area.toPlainText(), "abc" + M);

    QTextCursor c(area.document());  // a caller removes the last character: the marker
    c.movePosition(QTextCursor::End);
    c.deletePreviousChar();
    c.insertText("d" + M + "e");
    AppendTextToTextArea(QStringLiteral("f"), &area);
    EXPECT_EQ(area.toPlainText(), "abcdef" + M);
}

TEST(TerminalText, ViewScrollsToTheNewestText)
{
    QPlainTextEdit area;
    area.setLineWrapMode(QPlainTextEdit::NoWrap);
    area.resize(300, 120);
    area.show();
    QString lines;
    for (int i = 0; i < 200; ++i) lines += QStringLiteral("line %1\n").arg(i);
    AppendTextToTextArea(lines, &area);
    QScrollBar* bar = area.verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());

    // A marker that came with the text decides where the view goes.
    area.clear();
    AppendTextToTextArea("top" + M + "\n" + lines, &area);
    EXPECT_EQ(bar->value(), 0);
}

TEST(TerminalText, NullAreaIsIgnored)
{
    AppendTextToTextArea(QStringLiteral("x"), nullptr);
}

TEST(TerminalText, EraseTakesTheCharacterBeforeTheMarker)
{
    QPlainTextEdit area;
    qm::EraseLastTerminalCharacter(&area);   // empty: nothing to take
    EXPECT_EQ(area.toPlainText(), QString());

    AppendTextToTextArea(QString::fromUtf8("ab\xF0\x9F\x93\xBB"), &area);   // a surrogate pair last
    qm::EraseLastTerminalCharacter(&area);
    EXPECT_EQ(area.toPlainText(), "ab" + M);
    qm::EraseLastTerminalCharacter(&area);
    qm::EraseLastTerminalCharacter(&area);
    EXPECT_EQ(area.toPlainText(), M);
    qm::EraseLastTerminalCharacter(&area);   // only the marker left: it stays
    EXPECT_EQ(area.toPlainText(), M);
    EXPECT_EQ(area.textCursor().position(), area.toPlainText().size());

    AppendTextToTextArea(QStringLiteral("x\ny"), &area);
    qm::EraseLastTerminalCharacter(&area);
    qm::EraseLastTerminalCharacter(&area);   // the line end goes too
    AppendTextToTextArea(QStringLiteral("z"), &area);
    EXPECT_EQ(area.toPlainText(), "xz" + M);
}
