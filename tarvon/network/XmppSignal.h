#pragma once
// A signal of the lobby's XMPP classes: slots connected in order, raised
// on the thread that raises it (the XMPP thread).

#include <functional>
#include <utility>
#include <vector>

namespace buzz {

template <typename... Args>
class Signal {
public:
    void connect(std::function<void(Args...)> slot) { m_slots.push_back(std::move(slot)); }
    void operator()(Args... args) const
    {
        for (const auto& slot : m_slots)
            slot(args...);
    }

private:
    std::vector<std::function<void(Args...)>> m_slots;
};

}  // namespace buzz
