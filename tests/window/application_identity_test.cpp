// The window's icon and the desktop entry the application names, as task
// bars and docks use them to show and group the running game.

#include "window/qt/application_identity.h"
#include "window_fixture.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

namespace vokarin::support {
namespace {

const QString packagingDir = QStringLiteral(VOKARIN_PACKAGING_DIR);

using ApplicationIdentityTest = WindowTest;

// The test program sets the application up as the game's entry does.
TEST_F(ApplicationIdentityTest, WindowCarriesTheGameIconAndTheAppNamesItsDesktopEntry) {
    GameWindow& chis = openPlaying();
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

// Premultiplied, so that transparent pixels compare equal whatever colour
// they carry.
QImage comparable(const QImage& image) {
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage packagedIcon(int size) {
    return comparable(
        QImage(packagingDir + QStringLiteral("/icons/hicolor/%1x%1/vokarin.png").arg(size)));
}

TEST(ApplicationIcon, BuiltInCopyStandsInWhereTheThemeHasNone) {
    const TempDir empty;
    const IconThemeIn theme(QString::fromStdString(empty.path().string()));
    const QImage packaged = packagedIcon(48);
    ASSERT_FALSE(packaged.isNull());
    // At one device pixel per pixel, whatever the screen's density.
    EXPECT_TRUE(comparable(window::gameIcon().pixmap(QSize(48, 48), 1.0).toImage()) == packaged)
        << "not the packaged icon";
}

// On a denser screen the icon is drawn from the packaged image of as many
// device pixels, not from a smaller one scaled up or a larger one twice over
// (the hidpi run asks on an application of two device pixels per pixel too).
TEST(ApplicationIcon, BuiltInCopyGivesThePackagedImageOfEachDensity) {
    const TempDir empty;
    const IconThemeIn theme(QString::fromStdString(empty.path().string()));
    const QIcon icon = window::gameIcon();
    for (const int logical : {16, 24, 32, 64, 128}) {
        SCOPED_TRACE(logical);
        const QPixmap shown = icon.pixmap(QSize(logical, logical), 2.0);
        EXPECT_EQ(shown.devicePixelRatio(), 2.0);
        EXPECT_TRUE(comparable(shown.toImage()) == packagedIcon(2 * logical))
            << "not the packaged " << 2 * logical << " pixel icon";
    }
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
} // namespace vokarin::support
