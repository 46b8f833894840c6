#pragma once
// The card-key list ("card/card") and the windows it opens: the filter, the creation by the
// service, the import and the software-wide operation.

#include "pages/family/form_window.h"
#include "pages/family/import_window.h"
#include "pages/family/list_view.h"
#include "pages/family/screen_window.h"

namespace kd {

ListPage& cardKeyPage();
ScreenWindow& cardKeyScreen();
FormWindow& cardKeyAddForm();
ImportWindow& cardKeyImport();

void openCardKeyAddWindow();
// A creation whose reply passed the reply bound: the keys may exist, in the creation records.
inline constexpr std::string_view kCardKeysMayExistText =
    "卡密可能已经生成,请到\"卡密添加记录\"中查看,勿重复生成.";
void openCardKeyGlobalWindow();
void closeCardKeyGlobalWindow();
const ViewSlot& cardKeyGlobalWindow();

// The import's line: key, minutes, points.
ImportLayout cardKeyImportLine();

}  // namespace kd
