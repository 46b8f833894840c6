/*
 * Formats a fresh random QUuid as text: lower case without braces, or upper case with braces.
 */
#include "platform/guid.h"

#include <QUuid>

namespace kd::platform {

std::string newGuid() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower().toStdString();
}

std::string newGuidBraced() {
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper().toStdString();
}

}  // namespace kd::platform
