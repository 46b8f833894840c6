// The page-switch benchmark's peer: a plain Qt program written without any of the console's
// code. A window like the console's back office (a top bar, a side menu of 34 entries, a body);
// a click on the card-key entry builds a list page in the body (search and action bars, a
// QTableView with its header, a pager), sends the list request to the service with libcurl on a
// worker thread, signed by its own code, reads the reply with nlohmann-json and draws the rows.
//
//   kd-plain-pages <api url> <signing secret> <request json>
// Each line "switch" on standard input opens the page once, as a click on its entry; the
// program answers with the milliseconds from the click to the drawn page and the rows drawn.
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

#include <chrono>
#include <cstdio>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "plain_service.h"

namespace {

std::string g_url;
std::string g_secret;
std::string g_request;

constexpr const char* kKeys[] = {"id",        "cdkey",       "appName", "cardsName", "bossName",
                                 "groupName", "time",        "tally",   "open",      "state",
                                 "remarks",   "createdTime", "edit",    "dele"};
constexpr const char* kHeads[] = {"",     "编号",   "卡密",     "所属软件", "卡类",
                                  "代理", "用户组", "时长",     "点数",     "多开",
                                  "状态", "备注",   "创建时间", "操作",     ""};

using Rows = std::vector<std::vector<QString>>;

Rows readRows(const std::string& text) {
    Rows rows;
    const nlohmann::json reply = nlohmann::json::parse(text, nullptr, false);
    if (!reply.is_object() || reply.value("status", 0) != 200 || !reply.contains("data") ||
        !reply["data"].is_array()) {
        return rows;
    }
    for (const nlohmann::json& item : reply["data"]) {
        std::vector<QString> row;
        for (const char* key : kKeys) {
            const auto it = item.find(key);
            if (it == item.end() || it->is_null()) {
                row.emplace_back();
            } else if (it->is_string()) {
                row.push_back(QString::fromStdString(it->get<std::string>()));
            } else {
                row.push_back(QString::fromStdString(it->dump()));
            }
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

QPushButton* button(const char* caption, QBoxLayout* into) {
    auto* b = new QPushButton(QString::fromUtf8(caption));
    into->addWidget(b);
    return b;
}

// The card-key list page: title and search bar, the action bar, the list and the pager.
class CardPage final : public QWidget {
public:
    CardPage() {
        auto* layout = new QVBoxLayout(this);
        auto* toolbar = new QHBoxLayout();
        toolbar->addWidget(new QLabel(QStringLiteral("卡密列表")));
        toolbar->addStretch();
        toolbar->addWidget(new QComboBox());
        auto* search = new QLineEdit();
        search->setPlaceholderText(QStringLiteral("请输入卡密"));
        toolbar->addWidget(search);
        for (const char* caption : {"搜索", "筛选", "刷新"}) {
            button(caption, toolbar);
        }
        layout->addLayout(toolbar);
        auto* actions = new QHBoxLayout();
        for (const char* caption : {"生成卡密", "导入卡密", "全局操作"}) {
            button(caption, actions);
        }
        actions->addStretch();
        for (const char* caption : {"批量锁定", "批量解锁", "批量删除"}) {
            button(caption, actions);
        }
        layout->addLayout(actions);
        m_model = new QStandardItemModel(0, static_cast<int>(std::size(kHeads)), this);
        QStringList heads;
        for (const char* head : kHeads) {
            heads << QString::fromUtf8(head);
        }
        m_model->setHorizontalHeaderLabels(heads);
        auto* table = new QTableView();
        table->setModel(m_model);
        table->verticalHeader()->setVisible(false);
        table->horizontalHeader()->setStretchLastSection(true);
        layout->addWidget(table, 1);
        auto* pager = new QHBoxLayout();
        pager->addStretch();
        button("上一页", pager);
        for (int i = 0; i < 7; ++i) {
            button("", pager)->hide();
        }
        button("下一页", pager);
        pager->addWidget(new QLabel(QStringLiteral("前往")));
        pager->addWidget(new QLineEdit(QStringLiteral("1")));
        pager->addWidget(new QLabel(QStringLiteral("页")));
        button("跳转", pager);
        pager->addWidget(new QLabel(QStringLiteral("共")));
        m_total = new QLabel(QStringLiteral("0"));
        pager->addWidget(m_total);
        pager->addWidget(new QLabel(QStringLiteral("条")));
        auto* sizes = new QComboBox();
        for (int n = 10; n <= 50; n += 10) {
            sizes->addItem(QStringLiteral("%1条/页").arg(n));
        }
        pager->addWidget(sizes);
        layout->addLayout(pager);
    }

    // Sends the list request on a worker; the rows come back to the UI thread.
    void load(std::function<void()> whenShown) {
        const std::string body = plain::signedBody(g_request, g_secret);
        QPointer<CardPage> self(this);
        std::thread([self, body, whenShown = std::move(whenShown)] {
            Rows rows = readRows(plain::exchange(g_url, &body));
            QMetaObject::invokeMethod(
                qApp,
                [self, rows = std::move(rows), whenShown] {
                    if (self != nullptr) {
                        self->fill(rows);
                        whenShown();
                    }
                },
                Qt::QueuedConnection);
        }).detach();
    }

    int rows() const { return m_model->rowCount(); }

private:
    void fill(const Rows& rows) {
        m_model->setRowCount(static_cast<int>(rows.size()));
        for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
            auto* tick = new QStandardItem();
            tick->setCheckable(true);
            m_model->setItem(r, 0, tick);
            for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
                m_model->setItem(r, c + 1, new QStandardItem(rows[r][c]));
            }
        }
        m_total->setText(QString::number(rows.size()));
    }

    QStandardItemModel* m_model = nullptr;
    QLabel* m_total = nullptr;
};

// The window: a top bar, the side menu and the body the pages go into.
class Window final : public QWidget {
public:
    Window() {
        resize(1280, 800);
        auto* outer = new QVBoxLayout(this);
        outer->setContentsMargins(0, 0, 0, 0);
        auto* top = new QHBoxLayout();
        top->addWidget(new QLabel(QStringLiteral("开发者后台管理系统")));
        top->addStretch();
        top->addWidget(new QPushButton(QStringLiteral("菜单")));
        outer->addLayout(top);
        auto* main = new QHBoxLayout();
        auto* menu = new QScrollArea();
        menu->setFixedWidth(212);
        menu->setWidgetResizable(true);
        auto* entries = new QWidget();
        auto* list = new QVBoxLayout(entries);
        for (int i = 0; i < 34; ++i) {
            auto* entry = new QPushButton(QStringLiteral("菜单项 %1").arg(i));
            entry->setCheckable(true);
            list->addWidget(entry);
            if (i == 20) {
                m_cardEntry = entry;
            }
        }
        list->addStretch();
        menu->setWidget(entries);
        main->addWidget(menu);
        m_body = new QVBoxLayout();
        main->addLayout(m_body, 1);
        outer->addLayout(main, 1);
        QObject::connect(m_cardEntry, &QPushButton::clicked, this, [this] { openCardPage(); });
    }

    // The click, and the milliseconds until the page is drawn with its rows.
    double switchOnce(int& rows) {
        m_shown = false;
        const auto start = std::chrono::steady_clock::now();
        m_cardEntry->click();
        while (!m_shown) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        QCoreApplication::processEvents();
        repaint();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        rows = m_page->rows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return ms;
    }

private:
    void openCardPage() {
        if (m_page != nullptr) {
            m_page->hide();
            m_page->deleteLater();
        }
        m_page = new CardPage();
        m_body->addWidget(m_page);
        m_page->show();
        m_page->load([this] { m_shown = true; });
    }

    QPushButton* m_cardEntry = nullptr;
    QVBoxLayout* m_body = nullptr;
    QPointer<CardPage> m_page;
    bool m_shown = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: kd-plain-pages <api url> <secret> <request json>\n");
        return 2;
    }
    g_url = argv[1];
    g_secret = argv[2];
    g_request = argv[3];
    curl_global_init(CURL_GLOBAL_DEFAULT);
    QApplication app(argc, argv);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(13);
    QApplication::setFont(font);
    Window window;
    window.show();
    QCoreApplication::processEvents();
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "switch") {
            int rows = 0;
            const double ms = window.switchOnce(rows);
            std::printf("%.4f %d\n", ms, rows);
            std::fflush(stdout);
        }
    }
    return 0;
}
