#pragma once
// A quantity box that writes at each keystroke leaves a trail of partial values behind it: typing
// 1000000 over 4 writes 1, 10, 100 and 1000 before the keystroke that is refused. What the target
// held before the first keystroke of the edit is what a refusal puts back.
#include <QtGlobal>
#include <optional>
#include <utility>

template <class Value>
class EditStart {
public:
    // The window hands the box out anew (a row picked, the box emptied): the next keystroke begins
    // another edit.
    void restart() { m_start.reset(); }

    // What `target` held when its edit began. `read` gives what it holds now; it is called at the
    // first keystroke of an edit, before that keystroke writes, and when the keystrokes have moved
    // to another target.
    template <class Read>
    const Value& heldBefore(qint64 target, Read read) {
        if (!m_start || m_start->first != target) m_start.emplace(target, read());
        return m_start->second;
    }

private:
    std::optional<std::pair<qint64, Value>> m_start;
};
