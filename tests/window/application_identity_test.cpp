// The window's icon and the desktop entry the application names, as task
// bars and docks use them to show and group the running game.

#include "window/application_identity.h"
#include "window_fixture.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

namespace vokarin::testing {
namespace {

const QString packagingDir = QStringLiteral(VOKARIN_PACKAGING_DIR);

using ApplicationIdentityTest = WindowTest;

// The test program sets the application up as the game's entry does.
TEST_F(ApplicationIdentityTest, WindowCarriesTheGameIconAndTheAppNamesItsDesktopEntry) {
    Tchis& chis = openPlaying();
    EXPECT_FALSE(chis.windowIcon().isNull());
    EXPECT_FALSE(chis.windowIcon().pixmap(32).isNull());

    EXPECT_EQ(QGuiApplication::desktopFileName(), "org.vokarin.Vokarin");
    QFile entry(packagingDir + QStringLiteral("/org.vokarin.Vokarin.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly)) << "no desktop entry of that name";
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("Icon=vokarin")));
}

// Points the icon theme lookup at a folder for one test.
class IconThemeIn {
public:
    explicit IconThemeIn(const QString& folder)
        : paths_(QIcon::themeSearchPaths()), name_(QIcon::themeName()) {
        QIcon::setThemeSearchPaths({folder});
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }
    IconThemeIn(const IconThemeIn&) = delete;
    IconThemeIn& operator=(const IconThemeIn&) = delete;
    ~IconThemeIn() {
        QIcon::setThemeSearchPaths(paths_);
        QIcon::setThemeName(name_);
    }

private:
    QStringList paths_;
    QString name_;
};

QColor centre(const QIcon& icon) {
    const QImage image = icon.pixmap(48).toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

TEST(ApplicationIcon, BuiltInCopyStandsInWhereTheThemeHasNone) {
    const TempDir empty;
    const IconThemeIn theme(QString::fromStdString(empty.path().string()));
    const QImage packaged(packagingDir + QStringLiteral("/icons/hicolor/48x48/vokarin.png"));
    ASSERT_FALSE(packaged.isNull());
    // Premultiplied, so that transparent pixels compare equal whatever colour
    // they carry.
    const QImage shown = window::gameIcon().pixmap(48).toImage().convertToFormat(
        QImage::Format_ARGB32_Premultiplied);
    EXPECT_TRUE(shown == packaged.convertToFormat(QImage::Format_ARGB32_Premultiplied))
        << "not the packaged icon";
}

TEST(ApplicationIcon, ThemeIconIsTakenWhereInstalled) {
    const TempDir icons;
    const QDir hicolor(QString::fromStdString((icons.path() / "hicolor").string()));
    ASSERT_TRUE(hicolor.mkpath(QStringLiteral("48x48/apps")));
    icons.write("hicolor/index.theme", "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n"
                                       "[48x48/apps]\nSize=48\nType=Fixed\n");
    QImage installed(48, 48, QImage::Format_ARGB32);
    installed.fill(QColor(0, 200, 0));
    ASSERT_TRUE(installed.save(hicolor.filePath(QStringLiteral("48x48/apps/vokarin.png"))));

    const IconThemeIn theme(QString::fromStdString(icons.path().string()));
    EXPECT_EQ(centre(window::gameIcon()), QColor(0, 200, 0));
}

} // namespace
} // namespace vokarin::testing
