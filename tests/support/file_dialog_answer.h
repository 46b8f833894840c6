#pragma once
// Answering the platform's open-file dialog in a GUI test, as a user would, from a timer that
// runs inside the dialog's own wait.

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QTimer>

#include <functional>
#include <string>

namespace kd::testing {

// Runs `act` on the open-file dialog as soon as one is shown (within ten seconds).
inline void whenDialogShows(std::function<void(QFileDialog*)> act) {
    auto* timer = new QTimer();
    auto* clock = new QElapsedTimer();
    clock->start();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, act] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            if (dialog != nullptr && dialog->isVisible()) {
                timer->stop();
                timer->deleteLater();
                delete clock;
                act(dialog);
                return;
            }
        }
        if (clock->hasExpired(10000)) {
            timer->stop();
            timer->deleteLater();
            delete clock;
        }
    });
    timer->start();
}

// The next dialog chooses this file (as its open button does), or is cancelled for "".
inline void answerNextFileDialog(const std::string& path) {
    whenDialogShows([path](QFileDialog* d) {
        if (path.empty()) {
            d->reject();
            return;
        }
        d->selectFile(QString::fromStdString(path));
        static_cast<QDialog*>(d)->accept();
    });
}

}  // namespace kd::testing
