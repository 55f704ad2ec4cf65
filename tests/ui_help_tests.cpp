// The help window: Ajuda > Tópicos da Ajuda and F1 open the user guide of the
// windows' language, from the program's own resources; every link of both
// guides leads to a place in them.
#include "main_window_fixture.h"

#include "ui/help_window.h"

#include <QRegularExpression>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>

#include <set>

using namespace main_window_test;

namespace {

const QUrl Guia(QStringLiteral("qrc:/zeb/guide/guia.html"));
const QUrl Guide(QStringLiteral("qrc:/zeb/guide/guide.html"));

// The anchors of a page as the browser reads them.
std::set<QString> Anchors(const QTextDocument* document) {
    std::set<QString> names;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        for (const QString& n : b.charFormat().anchorNames())
            names.insert(n);
        for (auto f = b.begin(); !f.atEnd(); ++f)
            for (const QString& n : f.fragment().charFormat().anchorNames())
                names.insert(n);
    }
    return names;
}

QString Page(const QUrl& url) {
    QFile file(QLatin1Char(':') + url.path());
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class Help : public MainWindow {
  protected:
    THelpWindow* Window() const { return Form->Help; }
    QUrl Shown() const { return Window()->Browser->source(); }
};

TEST_F(Help, TheItemAndF1OpenTheGuideOfTheWindowsLanguage) {
    EXPECT_TRUE(Form->Contents1->isEnabled());
    EXPECT_FALSE(Window()->isVisible());
    Key(Qt::Key_F1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window()->isVisible(); }));
    EXPECT_EQ(Shown(), Guia);
    EXPECT_EQ(Window()->windowTitle(), "Ajuda do Zeb");
    EXPECT_TRUE(Window()->Browser->toPlainText().startsWith("Guia do Zeb"));
    EXPECT_TRUE(Dialogs.Errors.isEmpty());

    Window()->close();
    ASSERT_TRUE(Form->SetWindowLanguage(TWindowLanguage::English));
    ActivateMain();
    Form->Contents1->trigger();
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_EQ(Shown(), Guide);
    EXPECT_EQ(Window()->windowTitle(), "Zeb Help");
    EXPECT_TRUE(Window()->Browser->toPlainText().startsWith("Zeb user guide"));
}

// A change of language while it is open shows the same section of the other
// guide; going back in it still works.
TEST_F(Help, FollowsTheLanguageToTheSameSection) {
    Form->ShowHelp();
    QUrl section = Guia;
    section.setFragment(QStringLiteral("breakpoints"));
    Window()->Browser->setSource(section);
    ASSERT_TRUE(Form->SetWindowLanguage(TWindowLanguage::English));
    EXPECT_EQ(Shown().adjusted(QUrl::RemoveFragment), Guide);
    EXPECT_EQ(Shown().fragment(), "breakpoints");
    EXPECT_EQ(Window()->Back1->text(), "&Back");
    EXPECT_TRUE(Window()->Back1->isEnabled());
    Window()->Back1->trigger();
    EXPECT_EQ(Shown().fragment(), "breakpoints");
    EXPECT_EQ(Shown().adjusted(QUrl::RemoveFragment), Guia);
    Window()->Contents1->trigger();
    EXPECT_EQ(Shown(), Guide);
}

// Every link is to a guide, or a place in one, that the browser finds: no
// page outside the program, no anchor that is not there.
TEST_F(Help, EveryLinkOfBothGuidesResolves) {
    Form->ShowHelp();
    QTextBrowser* browser = Window()->Browser;
    const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    int links = 0;
    for (const QUrl& page : {Guia, Guide}) {
        SCOPED_TRACE(page.toString().toStdString());
        const QString html = Page(page);
        ASSERT_FALSE(html.isEmpty());
        // Both guides have the same sections, by the same names.
        browser->setSource(page);
        const std::set<QString> own = Anchors(browser->document());
        EXPECT_TRUE(own.contains("top") && own.contains("exercise") && own.contains("menus"));
        for (auto m = href.globalMatch(html); m.hasNext();) {
            const QString link = m.next().captured(1);
            SCOPED_TRACE(link.toStdString());
            ++links;
            const QUrl target = page.resolved(QUrl(link));
            const QUrl file = target.adjusted(QUrl::RemoveFragment);
            ASSERT_TRUE(file == Guia || file == Guide);
            browser->setSource(file);
            EXPECT_EQ(browser->source(), file);
            EXPECT_FALSE(browser->toPlainText().isEmpty());
            if (target.hasFragment()) {
                EXPECT_TRUE(Anchors(browser->document()).contains(target.fragment()));
            }
        }
    }
    EXPECT_GT(links, 40);
    // A link followed as a reader does, from the keyboard: the first is the
    // other guide's.
    browser->setSource(Guia);
    Activate(Window());
    browser->setFocus();
    QTest::keyClick(browser, Qt::Key_Tab);
    QTest::keyClick(browser, Qt::Key_Return);
    EXPECT_EQ(browser->source(), Guide);
    EXPECT_TRUE(browser->toPlainText().startsWith("Zeb user guide"));
}

// The guides say what the window says: every caption of the main window's
// menus, in each language, is named in both guides.
TEST_F(Help, BothGuidesNameEveryMenuInBothLanguages) {
    auto captions = [&] {
        QStringList texts;
        for (QMenu* menu : {Form->File1, Form->Run1, Form->Tools1, Form->Opes1, Form->Help1}) {
            texts << menu->title().remove('&');
            for (QAction* a : menu->actions())
                if (!a->isSeparator() && a->menu() == nullptr)
                    texts << a->text().remove('&').remove(QStringLiteral("...")).trimmed();
        }
        texts.removeAll(QStringLiteral("Português"));
        texts.removeAll(QStringLiteral("English"));
        return texts;
    };
    const QStringList portuguese = captions();
    ASSERT_TRUE(Form->SetWindowLanguage(TWindowLanguage::English));
    const QStringList english = captions();
    ASSERT_EQ(portuguese.size(), english.size());
    for (const QUrl& page : {Guia, Guide}) {
        const QString text = Page(page);
        for (const QString& caption : portuguese + english)
            EXPECT_TRUE(text.contains(caption))
                << page.toString().toStdString() << " lacks " << caption.toStdString();
    }
}

} // namespace
