/*
 * Keeps a drop-down's labels and which one is selected. Every move except type-ahead goes through
 * setSelectedIndex, which clamps the index into 0..count-1 and ignores an empty list, where the
 * selection stays 0.
 */
#include "listmodel.h"

#include <algorithm>
#include <cctype>

namespace suspectra {

ListModel::ListModel(std::vector<std::string> labels, int rowCount)
    : m_labels(std::move(labels))
    , m_rowCount(rowCount)
{
}

void ListModel::setSelectedIndex(int index)
{
    if (m_labels.empty())
        return;
    m_selected = std::clamp(index, 0, count() - 1);
}

ListModel::Item ListModel::getSelectedItem() const
{
    // An empty list yields an Item whose label is empty.
    if (m_labels.empty())
        return {};
    return {m_labels[static_cast<size_t>(m_selected)]};
}

void ListModel::moveSelection(int delta)
{
    setSelectedIndex(m_selected + delta);
}

void ListModel::selectFirst()
{
    setSelectedIndex(0);
}

void ListModel::selectLast()
{
    setSelectedIndex(count() - 1);
}

bool ListModel::selectNextStartingWith(char c)
{
    const auto code = static_cast<unsigned char>(c);
    if (code < 33 || code > 126 || m_labels.empty())
        return false;
    const int wanted = std::tolower(code);
    for (int step = 1; step <= count(); ++step) {
        // The search begins one past the selection and wraps, and the selected label itself comes
        // last: with 5 items and index 3, i runs 4, 0, 1, 2, 3.
        const int i = (m_selected + step) % count();
        const std::string &label = m_labels[static_cast<size_t>(i)];
        if (!label.empty() && std::tolower(static_cast<unsigned char>(label.front())) == wanted) {
            m_selected = i;
            return true;
        }
    }
    return false;
}

} // namespace suspectra
