// Links opened by the desktop's own handler, end to end.
#include "gui/platform/DesktopProcesses.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include <gtest/gtest.h>

#include <vector>

namespace {
// Qt calls a URL handler by the name of its slot, so the recorder must be a QObject with a slot
// called open.
class LinkRecorder : public QObject {
    Q_OBJECT
public Q_SLOTS:
    void open(const QUrl& url) { opened.push_back(url.toString()); }

public:
    std::vector<QString> opened;
};
} // namespace

TEST(DesktopProcessesTest, LinksGoToTheDesktopsHandler) {
    LinkRecorder links;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &links, "open");
    DesktopProcesses desktop;
    EXPECT_TRUE(desktop.OpenLink("HTTP://www.example.org/page"));
    EXPECT_FALSE(desktop.OpenLink("no address at all"));
    // The scheme was passed in capitals; QUrl turns it into lower case, which also lets it match
    // the handler registered for http.
    EXPECT_EQ(links.opened, std::vector<QString>{QStringLiteral("http://www.example.org/page")});
    // The registration is application-wide while the recorder is local to this test.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    // Without a desktop nobody takes a link.
    EXPECT_FALSE(SystemProcesses().OpenLink("http://www.example.org/"));
}

#include "DesktopProcessesTest.moc"
