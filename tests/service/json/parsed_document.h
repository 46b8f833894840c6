#pragma once

#include <gtest/gtest.h>

#include "service/json/json_document.h"

namespace kd {

// A document parsed from a text the test expects to be valid JSON.
inline JsonDocument parsed(const char* text) {
    JsonDocument doc;
    EXPECT_TRUE(doc.parse(text)) << text;
    return doc;
}

}  // namespace kd
