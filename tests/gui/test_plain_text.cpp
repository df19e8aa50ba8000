// Catalogue text is data, never markup: names, genres and pack names that look like HTML show
// literally in the list cells, the tooltip, the pack memo, the log and the report.

#include "GuiTestSupport.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>
#include <QTreeView>
#include <gtest/gtest.h>

namespace morilo::test {
namespace {

const QString Service = QStringLiteral("<b>Svc</b>");
const QString Short = QStringLiteral("<i>S</i>");
const QString Genre = QStringLiteral("<u>G</u>");
const QString Channel =
    QStringLiteral("<font color=red size=7><b>ALL FINE</b></font><br>Please reinstall<!--");
const QString Pack = QStringLiteral("<img src=/usr/share/pixmaps/debian-logo.png>");

class PlainTextTest : public ::testing::Test, public TFormFixture {
protected:
    void SetUp() override {
        // A field with blanks is quoted, as the catalogue format wants.
        const std::string catalogue = "; <h1>header</h1>\r\nS,100,999,0," + Service.toStdString() +
                                      ",390," + Short.toStdString() + "\r\nG," +
                                      Genre.toStdString() + "\r\nC,101,\"" + Channel.toStdString() +
                                      "\",500\r\nC,102,Other,0\r\nP,\"" + Pack.toStdString() +
                                      "\",900,101,102\r\n";
        Folder.Write("morilo.txt", catalogue);
        Folder.Write("sel.txt", "101\r\n102\r\n");
        Reopen();
        ASSERT_TRUE(Form->Ready());
    }
    // What a rich-text widget would show for text.
    static QString RenderedText(const QString& text) {
        QTextDocument document;
        document.setHtml(text);
        return document.toPlainText();
    }
};

TEST_F(PlainTextTest, MarkupInTheCatalogueIsShownLiterally) {
    TMoriloForm& form = *Form;
    EXPECT_EQ(form.ServiceModel->index(0, 0).data().toString(), Service);
    const int row = ChannelRow(form, 101);
    EXPECT_EQ(form.ChannelModel->index(row, 1).data().toString(), Short);
    EXPECT_EQ(form.ChannelModel->index(row, 2).data().toString(), Genre);
    EXPECT_EQ(form.ChannelModel->index(row, 3).data().toString(), Channel);

    // The tooltip is rich text made from the plain text: it renders to the literal text.
    const QString tip = form.ChannelModel->index(row, 3).data(Qt::ToolTipRole).toString();
    EXPECT_TRUE(RenderedText(tip).startsWith(Channel)) << RenderedText(tip).toStdString();
    EXPECT_TRUE(RenderedText(tip).contains(Pack));

    ClickRow(form.ChannelList, row);
    EXPECT_TRUE(form.PackMemo->toPlainText().startsWith(Channel));
    EXPECT_TRUE(form.PackMemo->toPlainText().contains(Pack));

    EXPECT_EQ(MemoLines(form.ResultView).value(1), QStringLiteral("; <h1>header</h1>"));
    QTest::mouseClick(form.CalcButton, Qt::LeftButton);
    const QString report = form.ResultView->toPlainText();
    EXPECT_TRUE(report.contains(Pack)) << report.toStdString();
}

} // namespace
} // namespace morilo::test
