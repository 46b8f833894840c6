/*
 * Small layouts and row templates the family tests register under file names through useViews. The
 * page holds the software combo, the search edit and the toolbar buttons that patternSpec names,
 * and its template gives every row a tick, an id cell, a name cell and three link buttons. The
 * window layout and its template carry the version list over one software. The form and show
 * layouts share one body, the show one having no oper. Element names and button ids must match the
 * names and column numbers the specs use.
 */
#pragma once
// Small layouts of the family tests: a list page with a software combo, a filter button and a
// "more" menu; a list window; a form whose add and edit twins share one layout.

namespace kd::testing {

inline constexpr const char* kPatternPage = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout name="patternSlist">
  <vbox name="body" height="fill" spacing="8">
    <hbox name="toolbar" spacing="8">
      <combo name="app" width="200"/>
      <edit name="name" width="120"/>
      <button name="search" text="搜索"/>
      <button name="screen" text="筛选"/>
      <button name="add" text="添加"/>
      <button name="lock" text="批量锁定"/>
      <button name="delSet" text="批量删除"/>
    </hbox>
    <hbox name="listTop" height="40"/>
    <list name="list" height="fill"/>
  </vbox>
</layout>
)";

// Ids 2 and 3 are the copyColumns "2 3" and 101–103 the eventColumns. bind names the row member
// shown as the caption, so 102 shows the row's dele text and an empty dele leaves no 删除 button.
// Button 103 has the fixed text 更多 that the more menu's caption matches.
inline constexpr const char* kPatternTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout name="patternSlistTemp">
  <hbox height="40">
    <button id="1" name="复选" layout.width="40" class="tick"/>
    <button id="2" name="编号" layout.width="80" class="cell" bind="id"/>
    <button id="3" name="名称" layout.width="fill" class="cell" bind="name"/>
    <hbox name="操作" layout.width="160">
      <button id="101" class="link" bind="edit"/>
      <button id="102" class="link" bind="dele"/>
      <button id="103" class="link" text="更多"/>
    </hbox>
  </hbox>
</layout>
)";

inline constexpr const char* kPatternWindow = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout name="patternVersion">
  <vbox name="main" class="mask" overlay="fill" align="center">
    <vbox name="body" class="dialog" width="700" height="500">
      <hbox>
        <text name="title"/>
        <button name="new" text="刷新"/>
        <button name="delSet" text="批量删除"/>
        <button name="out" text="关闭"/>
      </hbox>
      <hbox name="listTop" height="40"/>
      <list name="list" height="fill"/>
    </vbox>
  </vbox>
</layout>
)";

// Button 101 has neither bind nor text: the tooltip 更新设置 is what finds it, on every row.
inline constexpr const char* kPatternWindowTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout name="patternVersionTemp">
  <hbox height="36">
    <button id="1" name="复选" layout.width="40" class="tick"/>
    <button id="2" name="编号" layout.width="80" class="cell" bind="id"/>
    <button id="3" name="版本" layout.width="fill" class="cell" bind="version"/>
    <hbox name="操作" layout.width="100">
      <button id="101" class="link" tooltip="更新设置"/>
      <button id="102" class="link" bind="dele"/>
    </hbox>
  </hbox>
</layout>
)";

// The state radios carry ids 0 and 1 under one vbox named "state".
inline constexpr const char* kPatternForm = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout name="patternForm">
  <vbox name="main" class="mask" overlay="fill" align="center">
    <vbox class="dialog" width="360">
      <text name="title" text="添加"/>
      <edit name="name"/>
      <edit name="price"/>
      <combo name="app"/>
      <combo name="group"/>
      <vbox name="state">
        <radio id="0" text="正常"/>
        <radio id="1" text="锁定"/>
      </vbox>
      <check name="pay" text="付费"/>
      <edit name="remarks" multiline="true"/>
      <button name="out" text="关闭"/>
      <button name="cancel" text="取消"/>
      <button name="oper" text="添加"/>
    </vbox>
  </vbox>
</layout>
)";

// A window that only shows: no "oper".
inline constexpr const char* kPatternShow = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout name="patternShow">
  <vbox name="main" class="mask" overlay="fill" align="center">
    <vbox class="dialog" width="360">
      <text name="title" text="查看"/>
      <edit name="name"/>
      <button name="out" text="关闭"/>
      <button name="cancel" text="取消"/>
    </vbox>
  </vbox>
</layout>
)";

}  // namespace kd::testing
