// The yardstick for the game's start-up: the least a Qt Widgets program does
// to show a dialog with one line edit. It shows the dialog under the title the
// game's stake question has, so the same preloaded stopper ends both.

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QVBoxLayout>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Добро пожаловать!"));
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLineEdit(QStringLiteral("100"), &dialog));
    return dialog.exec() == QDialog::Accepted ? 0 : 1;
}
