#include "platform/registry/registry.h"
#include "platform/registry/tree.h"
#include "tests/platform/registry/registry_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform::registry;

namespace {

using RegistryTree = arcus_test::RegistryTest;

TEST_F(RegistryTree, ReadsKeysParentsFirstInTheHivesOrderWithTheirValues) {
    Key top = create(HKEY_CURRENT_USER, "Software\\Top");
    setDword(top, "", 1);
    setDword(create(top, "Zeta\\Inner"), "Deep", 2);
    create(top, "alpha");
    setDword(create(top, "Zeta"), "Second", 3);
    setDword(top, "Later", 4);

    std::vector<TreeKey> tree;
    ASSERT_EQ(readTree(HKEY_CURRENT_USER, "software\\TOP", &tree), kSuccess);
    struct Expected {
        const char* name;
        std::uint32_t depth;
        std::vector<std::string> values;
    };
    const Expected expected[] = {
        {"Top", 0, {"", "Later"}},
        {"alpha", 1, {}},
        {"Zeta", 1, {"Second"}},
        {"Inner", 2, {"Deep"}},
    };
    ASSERT_EQ(tree.size(), std::size(expected));
    for (std::size_t i = 0; i < tree.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(tree[i].name, expected[i].name);
        EXPECT_EQ(tree[i].depth, expected[i].depth);
        std::vector<std::string> names;
        for (const auto& v : tree[i].values)
            names.push_back(v.name);
        EXPECT_EQ(names, expected[i].values);
    }
    EXPECT_EQ(tree[3].values[0].type, ValueType::Dword);
    EXPECT_EQ(tree[3].values[0].bytes, std::string("\x02\0\0\0", 4));

    ASSERT_EQ(deleteTree(HKEY_CURRENT_USER, "Software\\Top"), kSuccess);
    EXPECT_EQ(readTree(top, "", &tree), kKeyDeleted);
    EXPECT_EQ(readTree(HKEY_CURRENT_USER, "Software\\Top", &tree), kFileNotFound);
}

TEST_F(RegistryTree, DeleteTakesTheWholeTreeOrNothing) {
    Key server = create(HKEY_CLASSES_ROOT, "CLSID\\{1}\\InprocServer32");
    setDword(server, "Kept", 1);
    // A root, the classes key and any key holding it are refused before anything goes.
    const struct {
        Key parent;
        const char* path;
    } refused[] = {
        {HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes"},
        {HKEY_CLASSES_ROOT, ""},
        {HKEY_LOCAL_MACHINE, "software"},
        {HKEY_LOCAL_MACHINE, ""},
        {HKEY_CURRENT_USER, ""},
    };
    for (const auto& r : refused) {
        EXPECT_EQ(deleteTree(r.parent, r.path), kAccessDenied) << r.path;
        // Looked up after each refusal, so a delete that removed some keys before refusing shows
        // up at the entry that caused it.
        EXPECT_TRUE(exists(HKEY_CLASSES_ROOT, "CLSID\\{1}\\InprocServer32")) << r.path;
    }
    EXPECT_EQ(deleteTree(HKEY_CLASSES_ROOT, "CLSID\\{2}"), kFileNotFound);

    Key clsid = create(HKEY_CLASSES_ROOT, "CLSID");
    create(clsid, "{3}");
    // The path is taken relative to the CLSID handle, and the sibling {3} must survive.
    ASSERT_EQ(deleteTree(clsid, "{1}"), kSuccess);
    EXPECT_FALSE(exists(HKEY_LOCAL_MACHINE, "SOFTWARE\\Classes\\CLSID\\{1}"));
    EXPECT_TRUE(exists(clsid, "{3}"));
    std::uint32_t value = 0, size = 4;
    // This handle lies one level below the deleted {1}, so handles to keys deeper in the tree must
    // notice the delete too.
    EXPECT_EQ(queryValue(server, "Kept", nullptr, &value, &size), kKeyDeleted);
    // Nothing of the deleted keys comes back when a key of the same path is made anew.
    Key again = create(HKEY_CLASSES_ROOT, "CLSID\\{1}\\InprocServer32");
    EXPECT_EQ(queryValue(again, "Kept", nullptr, &value, &size), kFileNotFound);
}

} // namespace
