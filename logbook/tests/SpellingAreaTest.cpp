/*
 * Drives the text areas of a real log details window through typing, right-clicks and menu
 * actions, and checks which words are underlined and what the menu offers. The fixture installs a
 * shared spelling service before it builds the window, and takes both down in the reverse order.
 * Answers arrive later, so a test changes the text, waits until the area has settled, and only
 * then reads the underlines. The menu is also awaited, both when it opens and when it is deleted.
 */
#include "SpellFixtures.h"
#include "app/ui/App.h"
#include "base/core/Paths.h"
#include "logbook/core/SpellService.h"
#include "logbook/ui/LogDetailsWindows.h"
#include "logbook/ui/SpellingArea.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/WaitFor.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace qm::logbook;
using namespace qm::logbook::test;

namespace {

// The underlined stretches of an area, in document positions.
QList<WordSpan> underlined(QPlainTextEdit* area)
{
    QList<WordSpan> out;
    // The underlines are read from the layout's extra formats, not from the document's character
    // formats, because highlighting leaves the text itself untouched. Their starts count from
    // their own block, so the block position is added: a hit at 13 in a line that begins at 36 is
    // reported as 49.
    for (QTextBlock b = area->document()->begin(); b.isValid(); b = b.next()) {
        for (const QTextLayout::FormatRange& r : b.layout()->formats()) {
            if (r.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                out.append({b.position() + r.start, r.length});
        }
    }
    return out;
}

QStringList texts(const QMenu* menu)
{
    QStringList out;
    // Separators keep a place in the list, so an index found here is also valid in the menu's
    // actions(); the tests trigger entries that way.
    for (const QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("--") : a->text());
    return out;
}

class SpellingAreaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qm::App()->resetForTest();
        qm::Paths::setTestRoot(dir.path());
    }
    void TearDown() override
    {
        // A failed assertion can leave a menu open, and it has to go before the editor it belongs
        // to.
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        // The window goes first, while the service its areas use still exists; then the shared
        // pointer is cleared, and only then is the service destroyed. If no editor was opened, or
        // it is already gone, the QPointer is null and the delete does nothing.
        delete editor.data();
        SpellService::setShared(nullptr);
        service.reset();
        qm::App()->resetForTest();
        qm::Paths::setTestRoot({});
    }
    // An editor whose areas check against `languages`.
    LogDetailsWindow* open(const QStringList& languages)
    {
        service = std::make_unique<SpellService>(languages);
        // The service must be shared before the window is built, so that its areas use this one.
        // Only a plain pointer is handed over; the fixture stays the owner.
        SpellService::setShared(service.get());
        editor = new LogDetailsWindow;
        return editor;
    }
    // Waits until every word of the areas has its answer.
    bool settled(QPlainTextEdit* area)
    {
        return qm::test::waitFor(
            [&] {
                // Until the dictionary is loaded, a lack of underlines says nothing about the
                // words.
                if (!service->loaded())
                    return false;
                for (QTextBlock b = area->document()->begin(); b.isValid(); b = b.next())
                    if (b.userData())
                        return false;
                return true;
            });
    }
    // Right-clicks at a document position and waits for the menu.
    QMenu* menuAt(QPlainTextEdit* area, int position)
    {
        QTextCursor c(area->document());
        c.setPosition(position);
        // cursorRect gives viewport coordinates, which is why the event is sent to the viewport
        // and not to the area itself.
        const QPoint pos = area->cursorRect(c).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, area->viewport()->mapToGlobal(pos));
        QApplication::sendEvent(area->viewport(), &event);
        const auto popup = [] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); };
        // The popup is looked up afresh on each try, since it may open some time after the event.
        // Null means that it never came, so callers assert before using the menu.
        return qm::test::waitFor([&] { return popup() != nullptr; }) ? popup() : nullptr;
    }
    void closeMenu(QMenu* menu)
    {
        // Becomes null when the menu is deleted, which is what the wait below looks for. The
        // caller's own pointer is dangling after this function, so everything needed from the menu
        // must be read or triggered earlier.
        QPointer<QMenu> m(menu);
        menu->close();
        EXPECT_TRUE(qm::test::waitFor([&] { return m.isNull(); }));
    }

    // Declared first, so it is destroyed last, after any service that uses its folder.
    EnchantHome home;
    QTemporaryDir dir;
    std::unique_ptr<SpellService> service;
    QPointer<LogDetailsWindow> editor;
};

TEST_F(SpellingAreaTest, MisspelledWordsAreUnderlinedAsTheUserTypes)
{
    LogDetailsWindow* w = open(kEnglish);
    w->TextAreaDetails->setFocus();
    QTest::keyClicks(w->TextAreaDetails, QStringLiteral("I recieve WA1ABC on 7300 from FN31."));
    // Return starts a second block, which tests that positions are counted through the whole
    // document and not per line.
    QTest::keyClick(w->TextAreaDetails, Qt::Key_Return);
    QTest::keyClicks(w->TextAreaDetails, QStringLiteral("Then receive recieve"));
    const QString typed = QStringLiteral("I recieve WA1ABC on 7300 from FN31.\nThen receive recieve");
    ASSERT_TRUE(settled(w->TextAreaDetails));
    EXPECT_EQ(underlined(w->TextAreaDetails), (QList<WordSpan>{{2, 7}, {49, 7}}));
    // Only the look changed: the area still holds the plain text.
    EXPECT_EQ(w->fields().details, typed);

    w->TextAreaNotes->setPlainText(QStringLiteral("propogation poor"));
    ASSERT_TRUE(settled(w->TextAreaNotes));
    EXPECT_EQ(underlined(w->TextAreaNotes), (QList<WordSpan>{{0, 11}}));

    // Correcting the word by hand takes the underline away.
    QTextCursor c(w->TextAreaDetails->document());
    // Positions 5 to 7 hold the "ie" of "recieve". Replacing it with "ei" keeps the length, so the
    // other underline stays at 49.
    c.setPosition(5);
    c.setPosition(7, QTextCursor::KeepAnchor);
    c.insertText(QStringLiteral("ei"));
    ASSERT_EQ(w->TextAreaDetails->document()->firstBlock().text().left(9), "I receive");
    ASSERT_TRUE(settled(w->TextAreaDetails));
    EXPECT_EQ(underlined(w->TextAreaDetails), (QList<WordSpan>{{49, 7}}));
}

TEST_F(SpellingAreaTest, TheMenuOfAMisspelledWordBeginsWithSuggestionsAndOneReplacesTheWord)
{
    LogDetailsWindow* w = open(kEnglish);
    QPlainTextEdit* area = w->TextAreaDetails;
    area->setPlainText(QStringLiteral("I recieve it"));
    ASSERT_TRUE(settled(area));

    QMenu* menu = menuAt(area, 5);
    ASSERT_NE(menu, nullptr);
    const QStringList items = texts(menu);
    const qsizetype ignoreAt = items.indexOf("Ignore Spelling");
    // At least 2, because one suggestion and one separator must come before the entry. With the
    // full six suggestions at 0 to 5, the separator is at 6 and the entry at 7.
    ASSERT_GE(ignoreAt, 2) << items.join('|').toStdString();
    EXPECT_LE(ignoreAt, 7);   // at most 6 suggestions and their separator
    EXPECT_EQ(items.at(ignoreAt - 1), "--");
    EXPECT_EQ(items.at(ignoreAt + 1), "Learn Spelling");
    EXPECT_EQ(items.at(ignoreAt + 2), "--");
    // Looks for a part of the text, since Qt's standard entries can carry a mnemonic mark and a
    // shortcut besides the name.
    EXPECT_TRUE(items.mid(ignoreAt + 3).join('|').contains("Undo")) << "the usual edit menu follows";
    EXPECT_TRUE(items.mid(0, ignoreAt - 1).contains("receive"));

    menu->actions().at(items.indexOf("receive"))->trigger();
    closeMenu(menu);
    EXPECT_EQ(area->toPlainText(), "I receive it");
    ASSERT_TRUE(settled(area));
    EXPECT_TRUE(underlined(area).isEmpty());
    // setPlainText cleared the undo history, so the replacement is the only edit to take back.
    // Were it recorded as a separate removal and insertion, one undo would leave the word missing.
    area->undo();   // one step back to the word as it was
    EXPECT_EQ(area->toPlainText(), "I recieve it");

    // A correct word gets the usual menu alone.
    menu = menuAt(area, 11);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(texts(menu).contains("Ignore Spelling"));
    EXPECT_TRUE(texts(menu).first().contains("Undo"));
    closeMenu(menu);
}

TEST_F(SpellingAreaTest, IgnoreClearsTheWordInEveryAreaAndLearnKeepsItInThePersonalList)
{
    LogDetailsWindow* w = open(kEnglish);
    w->TextAreaDetails->setPlainText(QStringLiteral("Zorblaxx and Quillmerex"));
    w->TextAreaNotes->setPlainText(QStringLiteral("again Zorblaxx"));
    ASSERT_TRUE(settled(w->TextAreaDetails));
    ASSERT_TRUE(settled(w->TextAreaNotes));
    ASSERT_EQ(underlined(w->TextAreaDetails).size(), 2);

    QMenu* menu = menuAt(w->TextAreaDetails, 2);
    ASSERT_NE(menu, nullptr);
    menu->actions().at(texts(menu).indexOf("Ignore Spelling"))->trigger();
    closeMenu(menu);
    // Read without waiting: ignoring must clear the word at once, also in the notes area where no
    // menu was opened. "Quillmerex" at 13 stays underlined.
    EXPECT_EQ(underlined(w->TextAreaDetails), (QList<WordSpan>{{13, 10}}));
    EXPECT_TRUE(underlined(w->TextAreaNotes).isEmpty());

    menu = menuAt(w->TextAreaDetails, 15);
    ASSERT_NE(menu, nullptr);
    menu->actions().at(texts(menu).indexOf("Learn Spelling"))->trigger();
    closeMenu(menu);
    EXPECT_TRUE(underlined(w->TextAreaDetails).isEmpty());

    // Only the learnt word reaches the personal list, once the worker has written it.
    QFile list(home.path() + QStringLiteral("/en_US.dic"));
    // The file can exist before its content does, so the wait also asks for a size above zero.
    ASSERT_TRUE(qm::test::waitFor([&] { return list.exists() && list.size() > 0; }));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QByteArray words = list.readAll();
    EXPECT_TRUE(words.contains("Quillmerex"));
    EXPECT_FALSE(words.contains("Zorblaxx"));
}

TEST_F(SpellingAreaTest, WithoutAnyDictionaryNothingIsFlaggedAndTheMenuIsTheUsualOne)
{
    LogDetailsWindow* w = open(kNoDictionary);
    QTest::keyClicks(w->TextAreaDetails, QStringLiteral("I recieve zzxqj"));
    // Settling must also work without a dictionary; words left waiting for one would make this
    // time out.
    ASSERT_TRUE(settled(w->TextAreaDetails));
    EXPECT_FALSE(service->available());
    EXPECT_TRUE(underlined(w->TextAreaDetails).isEmpty());
    QMenu* menu = menuAt(w->TextAreaDetails, 4);
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(texts(menu).contains("Ignore Spelling"));
    closeMenu(menu);
}

} // namespace
