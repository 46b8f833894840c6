#pragma once
// While one of these lives, text changes made by the kit itself raise no EditChanged.

namespace kd::kit::detail {

class Silent final {
public:
    Silent() { ++depth(); }
    ~Silent() { --depth(); }
    Silent(const Silent&) = delete;
    Silent& operator=(const Silent&) = delete;
    static bool active() { return depth() > 0; }

private:
    static int& depth() {
        static int d = 0;
        return d;
    }
};

}  // namespace kd::kit::detail
