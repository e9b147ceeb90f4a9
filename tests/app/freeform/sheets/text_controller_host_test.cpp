// The text controller host: one controller made on the first build with the initial text, the
// same controller (and the text being edited) across rebuilds and new inputs, and its release when
// the host is disposed.

#include "freeform/sheets/text_controller_host.h"

#include <QPointer>
#include <QVBoxLayout>

#include "framework/text_field.h"
#include "sheets_fixture.h"
#include "tests/app/freeform/tools/field_typing.h"

namespace quillmark::testing {
namespace {

using freeform::TextControllerHost;

class TextControllerHostTest : public KitFixture {
  protected:
    // A builder that makes a fresh field bound to the controller and counts its builds.
    TextControllerHost::Builder fieldBuilder(const char* key) {
        return [this, key](QWidget* context, TextController& controller) {
            ++builds;
            lastContext = context;
            auto* field = new framework::TextField();
            field->setObjectName(QString::fromLatin1(key));
            freeform::bindTextField(field, controller);
            return field;
        };
    }
    framework::TextField* field(TextControllerHost* host, const char* key) {
        return framework::findByKey<framework::TextField>(host, QString::fromLatin1(key));
    }

    int builds = 0;
    QWidget* lastContext = nullptr;
};

TEST_F(TextControllerHostTest, KeepsTheEditedTextAcrossRebuilds) {
    auto* host = place(new TextControllerHost(QStringLiteral("১২"), fieldBuilder("sheet-field")),
                       QRect(0, 0, 300, 60));
    host->mount();
    pumpTurns();
    ASSERT_NE(host->controller(), nullptr);
    TextController* controller = host->controller();
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(lastContext, host);
    framework::TextField* first = field(host, "sheet-field");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), QStringLiteral("১২"));

    typeIntoField(first, QStringLiteral("১২.৫"));
    EXPECT_EQ(controller->value(), QStringLiteral("১২.৫"));

    // A rebuild makes a new field over the same controller, showing the edited text.
    QPointer<framework::TextField> old(first);
    host->rebuild();
    pumpTurns();
    EXPECT_EQ(builds, 2);
    EXPECT_TRUE(old.isNull());
    framework::TextField* second = field(host, "sheet-field");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->text(), QStringLiteral("১২.৫"));
    EXPECT_EQ(host->controller(), controller);

    // New inputs: the later initial text does not replace the text being edited; the new
    // builder is used.
    host->updateInputs(QStringLiteral("৯৯"), fieldBuilder("other-field"));
    pumpTurns();
    EXPECT_EQ(builds, 3);
    EXPECT_EQ(field(host, "sheet-field"), nullptr);
    framework::TextField* third = field(host, "other-field");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->text(), QStringLiteral("১২.৫"));
    EXPECT_EQ(host->controller(), controller);

    // A change of the controller shows in the field.
    controller->setValue(QStringLiteral("৭"));
    EXPECT_EQ(third->text(), QStringLiteral("৭"));

    host->unmount();
    EXPECT_EQ(host->controller(), nullptr);
    EXPECT_EQ(host->content(), nullptr);
    delete host;
}

TEST_F(TextControllerHostTest, NoControllerBeforeTheFirstBuild) {
    auto* host = new TextControllerHost(QStringLiteral("x"), fieldBuilder("f"));
    EXPECT_EQ(host->controller(), nullptr);
    EXPECT_EQ(builds, 0);
    delete host;
    EXPECT_EQ(builds, 0);
}

}  // namespace
}  // namespace quillmark::testing
