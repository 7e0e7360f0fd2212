// SPDX-License-Identifier: MIT
// dolkamine(6) against the one key table: the page's KEYS list names every
// key of the table, under the name the menus show, and no other.
#include <gtest/gtest.h>

#include <QKeySequence>

#include <set>
#include <string>

#include "support/manpage.h"
#include "view/keys.h"

namespace {

// The page's key names, with a range such as "1-9" or "Ctrl+A-G" standing
// for each key in it.
std::set<std::string> pageKeys()
{
    const std::string page = manpage::readPage(DOLKAMINE_PAGE);
    std::set<std::string> keys;
    for (const std::string& w : manpage::boldItems(manpage::section(page, ".SH KEYS"))) {
        const size_t n = w.size();
        const std::string prefix = n >= 3 ? w.substr(0, n - 3) : std::string();
        if (n >= 3 && w[n - 2] == '-' && w[n - 3] < w[n - 1] && (prefix.empty() || prefix.back() == '+')) {
            for (char c = w[n - 3]; c <= w[n - 1]; ++c)
                keys.insert(prefix + c);
        } else {
            keys.insert(w);
        }
    }
    return keys;
}

TEST(ManualPage, NamesEveryKeyOfTheTableAndNoOther)
{
    std::set<std::string> table;
    for (const KeyRow& row : keyTable())
        for (const KeyBinding& b : row.keys)
            table.insert(QKeySequence(b.key).toString(QKeySequence::PortableText).toStdString());
    ASSERT_GE(table.size(), 40u);
    EXPECT_EQ(pageKeys(), table);
}

}  // namespace
