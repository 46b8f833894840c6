/*
 * Shows a modal Qt open-file dialog that accepts one existing file and returns the chosen path, or
 * an empty string when none is chosen.
 */
#include "platform/file_dialog.h"

#include <QFileDialog>
#include <QString>
#include <QWidget>

namespace kd::platform {

std::string openFileDialog(void* owner, const std::string& startFolder, const std::string& title,
                           const std::string& filter) {
    QFileDialog dialog(static_cast<QWidget*>(owner), QString::fromStdString(title),
                       QString::fromStdString(startFolder));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Descriptions only, as callers write them ("图片文件"), without the pattern list.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    // Each piece between ";;" becomes a separate entry in the filter list; with the pattern
    // details hidden, only the descriptions show.
    dialog.setNameFilters(QString::fromStdString(filter).split(QStringLiteral(";;")));
    // Closing or cancelling the dialog returns an empty string.
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    const QStringList files = dialog.selectedFiles();
    // An empty selection also gives an empty string; otherwise the first selected path is
    // returned.
    return files.isEmpty() ? std::string() : files.front().toStdString();
}

}  // namespace kd::platform
