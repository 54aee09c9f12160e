/*
 * Opens the real boxes of GuiMessages, answers them with Enter and compares title, buttons and
 * result. Titles come from entries 98 and 99 of the text table, while the words for Yes and No
 * come from Qt's translation files, picked by Text_Language. SetUp therefore puts those files into
 * a temporary program folder before a box is opened.
 */
#include "ModalHelper.h"
#include "app/GuiServices.h"
#include "base/UComon.h"
#include "lang/ULanguage.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#ifndef CQ_BUILT_TRANSLATIONS
#error "CQ_BUILT_TRANSLATIONS must name the translations folder the build placed beside the programs"
#endif

namespace {

// A program folder with the Qt translations the build ships, and the text table in English.
class MessageBoxes : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("translations"));
        // English needs no file, as Qt's built-in texts are English, and Klingon must find none.
        for (const char *code : {"de", "it"}) {
            const QString name = QStringLiteral("qtbase_%1.qm").arg(QLatin1String(code));
            ASSERT_TRUE(QFile::copy(QStringLiteral(CQ_BUILT_TRANSLATIONS "/") + name,
                                    QDir(dir.path()).filePath(QStringLiteral("translations/") + name)))
                << name.toStdString();
        }
        state.Program_Folder = dir.path();
        Load_Default_Texts(state);
    }
    // What the box showed and the answer Enter gave.
    struct Shown {
        QString title, yes, no;
        // Starts as true, so that the expected No can only come from question() itself.
        bool answer = true;
    };
    Shown askAndPressEnter() {
        Shown shown;
        whenModal([&](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            ASSERT_NE(box, nullptr);
            // The texts are read before the key press, which closes the box.
            shown.title = box->windowTitle();
            shown.yes = box->button(QMessageBox::Yes)->text();
            shown.no = box->button(QMessageBox::No)->text();
            QTest::keyClick(box, Qt::Key_Return);
        });
        // Blocks until the watcher armed above has closed the box.
        shown.answer = messages.question(QStringLiteral("Do you want to exit without saving changes?"));
        return shown;
    }

    QTemporaryDir dir;
    // Declared before messages, which is built from it and sees the changes the tests make to it
    // later.
    UComon state{QDir::tempPath()};
    GuiMessages messages{state};
};

// Title and buttons follow the language the text table is in; Enter answers No.
TEST_F(MessageBoxes, QuestionSpeaksTheTableLanguageAndDefaultsToNo) {
    struct Case {
        const char *language;
        const char *title;
        const char *yes;
        const char *no;
    };
    const Case cases[] = {
        {"Deutsch", "Bestätigung", "&Ja", "&Nein"},
        {"English", "Confirm", "&Yes", "&No"},
        {"Italiano", "Conferma", "&Sì", "&No"},
        // A language Qt has no texts for here keeps Qt's English.
        {"Klingon", "Confirm", "&Yes", "&No"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language);
        state.Text_Language = QString::fromUtf8(c.language);
        // No language file is loaded here, so the title is put into the table by hand; only the
        // buttons depend on Text_Language.
        state.Text_Table[99] = QString::fromUtf8(c.title);
        const Shown shown = askAndPressEnter();
        EXPECT_EQ(shown.title, QString::fromUtf8(c.title));
        EXPECT_EQ(shown.yes, QString::fromUtf8(c.yes));
        EXPECT_EQ(shown.no, QString::fromUtf8(c.no));
        EXPECT_FALSE(shown.answer);
    }
}

TEST_F(MessageBoxes, ErrorBoxTakesItsTitleFromTheTable) {
    state.Text_Language = QStringLiteral("Deutsch");
    state.Text_Table[98] = QStringLiteral("Fehler");
    QString title;
    whenModal([&](QWidget *w) {
        title = w->windowTitle();
        QTest::keyClick(w, Qt::Key_Return);
    });
    messages.error(QStringLiteral("Error! Project not Valid"));
    EXPECT_EQ(title, "Fehler");
}

} // namespace
