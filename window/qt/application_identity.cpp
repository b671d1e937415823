#include "application_identity.h"

#include "error_box.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QWidget>

namespace vokarin::window {
namespace {

// The sizes of the packaged icon that are also built in.
constexpr int builtInSizes[] = {16, 24, 32, 48, 64, 128, 256};

QIcon builtInIcon() {
    QIcon icon;
    for (const int size : builtInSizes) {
        icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/vokarin.png").arg(size), {size, size});
    }
    return icon;
}

// The built-in icon, decoded on its first use rather than when it is made:
// some platforms never ask for a window's icon, and those that do ask when
// the first window appears, not before the first dialog is built.
class DeferredBuiltInIcon final : public QIconEngine {
public:
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return decoded().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // Sizes come in device pixels; the icon that holds the images must
        // not scale them once more.
        return decoded().pixmap(size, 1.0, mode, state);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        decoded().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode /*mode*/, QIcon::State /*state*/) override {
        QList<QSize> sizes;
        for (const int size : builtInSizes) {
            sizes << QSize(size, size);
        }
        return sizes;
    }
    [[nodiscard]] QIconEngine* clone() const override { return new DeferredBuiltInIcon(*this); }

private:
    const QIcon& decoded() {
        if (icon_.isNull()) {
            icon_ = builtInIcon();
        }
        return icon_;
    }

    QIcon icon_;
};

} // namespace

QIcon gameIcon() {
    return QIcon::fromTheme(QLatin1String(iconName), QIcon(new DeferredBuiltInIcon));
}

void identifyApplication() {
    QGuiApplication::setDesktopFileName(QLatin1String(desktopFileName));
    QApplication::setWindowIcon(gameIcon());
}

void nameForTaskBars(QWidget* window) {
    window->setWindowIconText(applicationTitle());
}

} // namespace vokarin::window
