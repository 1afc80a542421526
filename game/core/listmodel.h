#pragma once

#include <string>
#include <vector>

namespace suspectra {

// The contents and selection of a non-editable drop-down list. How the list is
// drawn and opened is the view's; what a key or a typed character does to the
// selection lives here so that it holds whatever draws it.
class ListModel
{
public:
    struct Item
    {
        std::string label;
    };

    explicit ListModel(std::vector<std::string> labels = {}, int rowCount = 8);

    const std::vector<std::string> &labels() const { return m_labels; }
    int count() const { return static_cast<int>(m_labels.size()); }
    int rowCount() const { return m_rowCount; }
    bool editable() const { return false; }

    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index); // clamped to the items
    Item getSelectedItem() const;

    // Moves the selection by delta rows, stopping at either end (no wrap).
    void moveSelection(int delta);
    void selectFirst();
    void selectLast();

    // Type-ahead: selects the next item after the selected one whose label starts
    // with c, ignoring case and wrapping round. Characters outside 33..126 do
    // nothing. Returns whether an item matched.
    bool selectNextStartingWith(char c);

private:
    std::vector<std::string> m_labels;
    int m_rowCount;
    int m_selected = 0;
};

} // namespace suspectra
