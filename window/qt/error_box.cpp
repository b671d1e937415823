#include "error_box.h"

#include "fixed_frame.h"
#include "game/display_text.h"
#include "window/common/window_texts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <algorithm>
#include <string>

namespace vokarin::window {

QString titleFromExecutable(const QString& executablePath) {
    const std::u16string fileName = QFileInfo(executablePath).fileName().toStdU16String();
    const auto lower = [](char16_t* text, std::size_t length) {
        const QString lowered = QString::fromUtf16(text, static_cast<qsizetype>(length)).toLower();
        // Lowering keeps the length of every character a file name holds in
        // practice; where it would not, the text is left as it is.
        if (static_cast<std::size_t>(lowered.size()) == length) {
            std::copy_n(lowered.utf16(), length, text);
        }
    };
    return QString::fromStdU16String(window_texts::titleFromFileName<char16_t>(fileName, lower));
}

QString applicationTitle() {
    return titleFromExecutable(QCoreApplication::applicationFilePath());
}

QString errorBoxText(const QString& message) {
    const auto endsInLetterOrDigit = [](std::u16string_view text) {
        // The last character may be a surrogate pair.
        const std::size_t size = text.size();
        const char32_t last = size > 1 && QChar::isLowSurrogate(text[size - 1]) &&
                                      QChar::isHighSurrogate(text[size - 2])
                                  ? QChar::surrogateToUcs4(text[size - 2], text[size - 1])
                                  : text[size - 1];
        return QChar::isLetter(last) || QChar::isDigit(last);
    };
    return QString::fromStdU16String(
        window_texts::errorBoxText(message.toStdU16String(), endsInLetterOrDigit));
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
    // Where the toolkit draws the title bar, the box is as wide as its
    // title needs, as the stake dialog is; a message box sizes itself from
    // its layout, so the room is a spacer across the layout's columns.
    if (const int room = clientWidthForTitle(box); room > 0) {
        if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
            grid->addItem(new QSpacerItem(room, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                          grid->rowCount(), 0, 1, grid->columnCount());
        }
    }
    box.exec();
}

} // namespace vokarin::window
