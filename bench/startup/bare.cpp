// The floor of the start-up benchmark: a bare Qt program. Without an argument it shows a small dialog (a label,
// a line edit, two buttons, as a login window has) and ends when the dialog is first shown, printing
// "WINDOW <monotonic ns>"; with "--quit" it ends as soon as the application object exists (a bare Qt start).
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

class FirstShow : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && watched->isWindowType()) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("WINDOW %lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
            std::fflush(stdout);
            std::_Exit(0);
        }
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc > 1 && std::string(argv[1]) == "--quit")
        return 0;
    FirstShow first;
    app.installEventFilter(&first);
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QStringLiteral("Użytkownik")));
    layout->addWidget(new QLineEdit);
    layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel));
    dialog.show();
    return app.exec();
}
