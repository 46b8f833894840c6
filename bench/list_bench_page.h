#pragma once
// What the list benchmarks share: a list page as list pages have it (tick box, nine copy cells
// of which one stays whole, a remark, two row buttons) filled through the list kit, and its
// plain-Qt peer, a QTableView over the same texts in a window of the same size. Both are timed to
// the drawn frame.

#include <benchmark/benchmark.h>

#include <QAbstractTableModel>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QTableView>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "kit/kit.h"
#include "kit/registry.h"
#include "service/json/json_document.h"
#include "ui/list_kit.h"

namespace listbench {

constexpr int kColumns = 12;
constexpr int kWindowWidth = 1200;
constexpr int kWindowHeight = 600;
constexpr int kRowHeight = 40;

inline std::string columnName(int c) {
    return "c" + std::to_string(c);
}

inline std::string columnNames() {
    std::string names;
    for (int c = 0; c < kColumns; ++c) {
        names += (c > 0 ? " " : "") + columnName(c);
    }
    return names;
}

inline std::string templateText() {
    std::string t = R"(<?xml version="1.0" encoding="UTF-8"?>
<layout name="benchListTemp"><hbox height="40" align="vcenter">
<button id="1" name="复选" layout.width="40" class="tick"/>)";
    // The second cell must stay whole, as dates and amounts do.
    for (int c = 0; c < 9; ++c) {
        t += R"(<button id=")" + std::to_string(c + 2) + R"(" name="列)" + std::to_string(c) +
             R"(" layout.width="90" class="cell" bind="c)" + std::to_string(c) + R"(")" +
             (c == 1 ? R"( column="whole")" : "") + "/>";
    }
    t += R"(<text id="20" name="备注" layout.width="120" bind="c9"/>
<hbox name="操作" layout.width="fill" spacing="6">
<button id="101" class="link" bind="c10"/><button id="102" class="link" bind="c11"/>
</hbox></hbox></layout>)";
    return t;
}

inline std::string cellText(int row, int column) {
    return column == 10   ? "编辑"
           : column == 11 ? "删除"
                          : "行" + std::to_string(row) + "列" + std::to_string(column) + "-ABCDEFG";
}

inline kd::JsonDocument replyDocument(int rows) {
    std::string text = R"({"status":200,"count":)" + std::to_string(rows) + R"(,"limit":)" +
                       std::to_string(rows) + R"(,"curr":1,"data":[)";
    for (int r = 0; r < rows; ++r) {
        text += r > 0 ? ",{" : "{";
        for (int c = 0; c < kColumns; ++c) {
            text += (c > 0 ? ",\"" : "\"") + columnName(c) + "\":\"" + cellText(r, c) + "\"";
        }
        text += "}";
    }
    text += "]}";
    kd::JsonDocument doc;
    doc.parse(text);
    return doc;
}

// Counts the paints a widget gets, so a benchmark can tell that its frame was drawn.
class PaintCounter final : public QObject {
public:
    explicit PaintCounter(QWidget* watched) { watched->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

// Brings a change to the screen: the pending work and paints are done, and when `full` the
// whole viewport is painted again as well (the same for the kit list and its peer).
inline void drawFrame(QWidget* viewport, bool full) {
    QApplication::processEvents();
    if (full) {
        viewport->repaint();
    }
}

struct ListPage {
    kd::kit::Handle window = 0;
    kd::kit::Handle list = 0;
    std::string templatePath;

    ListPage() {
        templatePath = "/tmp/kd-list-bench-" + std::to_string(getpid()) + ".xml";
        std::ofstream(templatePath) << templateText();
        window = kd::kit::loadLayoutFromText(
            R"(<layout name="benchList"><window name="main" width="1200" height="600" layout="vbox">
<hbox name="listTop" height="40"/><list name="list" height="fill"/></window></layout>)",
            0);
        list = kd::kit::byName("@benchList:list");
        kd::kit::setProperty(list, "映射表", "benchList");
        kd::kit::setProperty(list, "信息列", columnNames());
        kd::kit::setProperty(list, "复制列", "2 3 4 5 6 7 8 9 10");
        kd::kit::setProperty(list, "事件列", "101-c10 102-c11");
        kd::setupList(list, templatePath, 0, [](auto, auto, int, const std::string&) {});
        kd::kit::showWindow(window);
        kd::kit::processEvents();
    }
    ~ListPage() {
        kd::kit::destroy(window);
        std::remove(templatePath.c_str());
    }
    ListPage(const ListPage&) = delete;
    ListPage& operator=(const ListPage&) = delete;

    QAbstractScrollArea* area() const {
        return qobject_cast<QAbstractScrollArea*>(kd::kit::detail::reg().widget(list));
    }
};

// The peer's rows: the reply's texts, read as the list kit reads them.
class TextModel final : public QAbstractTableModel {
public:
    void fill(const kd::JsonDocument& reply) {
        beginResetModel();
        m_rows.clear();
        std::vector<kd::JsonDocument> items;
        reply.children("data", items);
        m_rows.reserve(items.size());
        for (const kd::JsonDocument& item : items) {
            std::vector<QString> row;
            row.reserve(kColumns);
            for (int c = 0; c < kColumns; ++c) {
                row.push_back(QString::fromStdString(item.getText(columnName(c))));
            }
            m_rows.push_back(std::move(row));
        }
        endResetModel();
    }
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : kColumns;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) {
            return {};
        }
        return m_rows[static_cast<std::size_t>(index.row())]
                     [static_cast<std::size_t>(index.column())];
    }

private:
    std::vector<std::vector<QString>> m_rows;
};

struct TablePage {
    TextModel model;
    QTableView table;

    TablePage() {
        table.setModel(&model);
        table.resize(kWindowWidth, kWindowHeight);
        table.verticalHeader()->setDefaultSectionSize(kRowHeight);
        table.verticalHeader()->hide();
        table.show();
        QApplication::processEvents();
    }
};

}  // namespace listbench
