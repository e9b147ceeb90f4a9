// The media settings listener: attached to the nearest host, moved with its widget, quiet when
// nothing it listens to changes.
#include "framework/media_settings.h"

#include <gtest/gtest.h>

#include <memory>

#include "test_support.h"

using namespace quillmark::framework;
using quillmark::testing::ensureApp;

namespace {

MediaSettings scaled(double textScale) {
    MediaSettings settings;
    settings.size = QSizeF(800, 600);
    settings.textScale = textScale;
    return settings;
}

TEST(MediaSettingsListener, HearsTheHostAboveItsWidgetOnlyWhenTheSettingsChange) {
    ensureApp();
    QWidget root;
    MediaSettingsHost host(&root, scaled(1.0));
    auto* middle = new QWidget(&root);
    auto* widget = new QWidget(middle);
    int heard = 0;
    MediaSettingsListener listener(widget, [&] { ++heard; });
    EXPECT_EQ(listener.host(), &host);
    EXPECT_EQ(heard, 0);  // attaching is no change
    host.setValue(scaled(1.2));
    EXPECT_EQ(heard, 1);
    host.setValue(scaled(1.2));  // the same settings again
    EXPECT_EQ(heard, 1);
    EXPECT_FALSE(listener.follow());  // still the same host
}

TEST(MediaSettingsListener, MovesWithItsWidgetToAnotherHost) {
    ensureApp();
    QWidget first;
    QWidget second;
    MediaSettingsHost firstHost(&first, scaled(1.0));
    MediaSettingsHost secondHost(&second, scaled(1.0));
    auto* widget = new QWidget(&first);
    int heard = 0;
    MediaSettingsListener listener(widget, [&] { ++heard; });
    widget->setParent(&second);  // the re-parenting alone moves the listener
    EXPECT_EQ(listener.host(), &secondHost);
    EXPECT_EQ(heard, 0);
    firstHost.setValue(scaled(1.5));
    EXPECT_EQ(heard, 0);
    secondHost.setValue(scaled(1.5));
    EXPECT_EQ(heard, 1);
}

TEST(MediaSettingsListener, FindsTheHostOfAnAncestorMovedMeanwhile) {
    ensureApp();
    QWidget hosted;
    MediaSettingsHost host(&hosted, scaled(1.0));
    QWidget loose;
    auto* ancestor = new QWidget(&loose);
    auto* widget = new QWidget(ancestor);
    int heard = 0;
    MediaSettingsListener listener(widget, [&] { ++heard; });
    EXPECT_EQ(listener.host(), nullptr);
    // The widget itself sees no change of its parent; the next show (or an explicit follow)
    // attaches it.
    ancestor->setParent(&hosted);
    EXPECT_EQ(listener.host(), nullptr);
    hosted.show();
    EXPECT_EQ(listener.host(), &host);
    EXPECT_FALSE(listener.follow());
    host.setValue(scaled(1.1));
    EXPECT_EQ(heard, 1);
    // Out from under the host: nothing is heard any more.
    ancestor->setParent(&loose);
    EXPECT_TRUE(listener.follow());
    EXPECT_EQ(listener.host(), nullptr);
    host.setValue(scaled(1.3));
    EXPECT_EQ(heard, 1);
}

TEST(MediaSettingsListener, EndsWithItsOwnerAndOutlivesItsHost) {
    ensureApp();
    QWidget root;
    int heard = 0;
    auto host = std::make_unique<MediaSettingsHost>(&root, scaled(1.0));
    auto* widget = new QWidget(&root);
    {
        MediaSettingsListener listener(widget, [&] { ++heard; });
        EXPECT_EQ(host->listenerCount(), 1u);
    }
    EXPECT_EQ(host->listenerCount(), 0u);
    host->setValue(scaled(1.2));
    EXPECT_EQ(heard, 0);
    // A host that goes first leaves the listener harmless, and a new host is found.
    MediaSettingsListener listener(widget, [&] { ++heard; });
    host.reset();
    MediaSettingsHost next(&root, scaled(1.0));
    EXPECT_TRUE(listener.follow());
    next.setValue(scaled(1.4));
    EXPECT_EQ(heard, 1);
}

}  // namespace
