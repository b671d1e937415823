#include "error_box.h"

#include "game/display_text.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace vokarin::window {

QString titleFromExecutable(const QString& executablePath) {
    const QString fileName = QFileInfo(executablePath).fileName();
    QString stem = fileName.left(fileName.indexOf(QLatin1Char('.')));
    if (stem.isEmpty()) {
        return stem;
    }
    // The first character may be a surrogate pair; it is kept as it is.
    const qsizetype firstLength = stem.front().isHighSurrogate() && stem.size() > 1 ? 2 : 1;
    return stem.left(firstLength) + stem.mid(firstLength).toLower();
}

QString applicationTitle() {
    return titleFromExecutable(QCoreApplication::applicationFilePath());
}

QString errorBoxText(const QString& message) {
    if (message.isEmpty()) {
        return message;
    }
    // The last character may be a surrogate pair.
    const qsizetype size = message.size();
    const char32_t last =
        size > 1 && message[size - 1].isLowSurrogate() && message[size - 2].isHighSurrogate()
            ? QChar::surrogateToUcs4(message[size - 2], message[size - 1])
            : message[size - 1].unicode();
    return QChar::isLetter(last) || QChar::isDigit(last) ? message + QLatin1Char('.') : message;
}

void showErrorBox(std::string_view message) {
    // The shown form keeps the message's last character, so the full stop
    // rule can be applied to it.
    const QString shown = QString::fromStdString(displayMessage(message));
    // No parent: the box is application-modal and may come before the main
    // window is shown.
    QMessageBox box(QMessageBox::Critical, applicationTitle(), errorBoxText(shown),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace vokarin::window
