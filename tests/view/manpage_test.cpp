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

// The page's key names, with a range such as "1-9" standing for each key in it.
std::set<std::string> pageKeys()
{
    const std::string page = manpage::readPage(DOLKAMINE_PAGE);
    std::set<std::string> keys;
    for (const std::string& w : manpage::boldItems(manpage::section(page, ".SH KEYS"))) {
        if (w.size() == 3 && w[1] == '-' && w[0] < w[2]) {
            for (char c = w[0]; c <= w[2]; ++c)
                keys.insert(std::string(1, c));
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
