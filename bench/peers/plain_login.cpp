// The start-up benchmark's peer: a plain Qt program written without any of the console's code
// that starts as the console does and shows the same login page: a top bar with the logo, the
// title and the menu button, and a card with the user name, password and captcha fields, the
// captcha picture, the remember box and the login, register and retrieve buttons. As it is
// shown it asks the service for the captcha picture and its version (libcurl, on worker
// threads), as the console's login page does; it ends once its first frame is painted and its
// workers are back.
//
//   kd-plain-login <api base url> <signing secret>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "plain_service.h"

namespace {

std::string g_base;
std::string g_secret;

QPushButton* link(const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption));
    b->setFlat(true);
    return b;
}

class LoginWindow final : public QWidget {
public:
    LoginWindow() {
        setWindowTitle(QStringLiteral("开发者后台管理系统"));
        resize(1280, 800);
        auto* outer = new QVBoxLayout(this);
        auto* top = new QHBoxLayout();
        auto* logo = new QLabel();
        logo->setPixmap(QPixmap(QCoreApplication::applicationDirPath() +
                                QStringLiteral("/image/common/logo.png"))
                            .scaled(28, 28));
        top->addWidget(logo);
        top->addWidget(new QLabel(QStringLiteral("开发者后台管理系统")));
        top->addStretch();
        top->addWidget(new QPushButton(QStringLiteral("菜单  ▾")));
        outer->addLayout(top);
        auto* card = new QWidget();
        card->setFixedWidth(400);
        auto* form = new QVBoxLayout(card);
        form->addWidget(new QLabel(QStringLiteral("开发者登录")));
        form->addWidget(new QLabel(QStringLiteral("登录后管理您的软件、卡密与用户")));
        auto* user = new QLineEdit();
        user->setPlaceholderText(QStringLiteral("用户名"));
        form->addWidget(user);
        auto* pwd = new QLineEdit();
        pwd->setPlaceholderText(QStringLiteral("密码"));
        pwd->setEchoMode(QLineEdit::Password);
        form->addWidget(pwd);
        auto* codeRow = new QHBoxLayout();
        auto* code = new QLineEdit();
        code->setPlaceholderText(QStringLiteral("验证码"));
        codeRow->addWidget(code);
        m_captcha = new QLabel();
        m_captcha->setFixedSize(112, 38);
        codeRow->addWidget(m_captcha);
        codeRow->addWidget(link("换一张"));
        form->addLayout(codeRow);
        auto* checkRow = new QHBoxLayout();
        checkRow->addWidget(new QCheckBox(QStringLiteral("记住密码")));
        checkRow->addStretch();
        checkRow->addWidget(link("找回密码"));
        form->addLayout(checkRow);
        form->addWidget(new QPushButton(QStringLiteral("登录")));
        auto* regRow = new QHBoxLayout();
        regRow->addWidget(new QLabel(QStringLiteral("还没有账号?")));
        regRow->addWidget(link("免费注册"));
        form->addLayout(regRow);
        outer->addStretch();
        outer->addWidget(card, 0, Qt::AlignHCenter);
        outer->addStretch();
        user->setFocus();
    }

    // The captcha picture and the version question, each on a worker of its own.
    void ask() {
        m_workers.emplace_back([this] {
            std::mt19937 random(std::random_device{}());
            std::string digits;
            for (int i = 0; i < 16; ++i) {
                digits += static_cast<char>('0' + random() % 10);
            }
            const std::string png = plain::exchange(g_base + "code/" + digits, nullptr);
            QMetaObject::invokeMethod(
                this,
                [this, png] {
                    QPixmap picture;
                    picture.loadFromData(reinterpret_cast<const uchar*>(png.data()),
                                         static_cast<uint>(png.size()));
                    m_captcha->setPixmap(picture);
                },
                Qt::QueuedConnection);
        });
        m_workers.emplace_back([] {
            const std::string body =
                plain::signedBody(nlohmann::json{{"ver", "2022.9.20"}}.dump(), g_secret);
            const nlohmann::json reply = nlohmann::json::parse(
                plain::exchange(g_base + "user/getClientInfo", &body), nullptr, false);
            (void)reply;
        });
    }

    void joinWorkers() {
        for (std::thread& t : m_workers) {
            t.join();
        }
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        QWidget::paintEvent(event);
        if (!m_painted) {
            m_painted = true;
            QMetaObject::invokeMethod(qApp, &QApplication::quit, Qt::QueuedConnection);
        }
    }

private:
    QLabel* m_captcha = nullptr;
    std::vector<std::thread> m_workers;
    bool m_painted = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kd-plain-login <api base url> <secret>\n");
        return 2;
    }
    g_base = argv[1];
    g_secret = argv[2];
    curl_global_init(CURL_GLOBAL_DEFAULT);
    QApplication app(argc, argv);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(13);
    QApplication::setFont(font);
    LoginWindow window;
    window.ask();
    window.show();
    const int rc = QApplication::exec();
    window.joinWorkers();
    return rc;
}
