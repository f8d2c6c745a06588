#pragma once

// Test elements for the toolkit's lists: a key for compare and equals, a tag to tell equal
// elements apart, a counter of destructions and a record of broadcasts.

#include "kztools/inc/kzobject.h"

#include <utility>
#include <vector>

class Probe : public KzObject {
public:
    explicit Probe(int32_t key = 0, int* destructions = nullptr, int32_t tag = 0)
        : key(key), tag(tag), m_destructions(destructions) {}
    ~Probe() override {
        if (m_destructions)
            ++*m_destructions;
    }

    int32_t compare(const KzObject& other) const override {
        auto* probe = dynamic_cast<const Probe*>(&other);
        if (!probe)
            return 0;
        return key < probe->key ? -1 : (key > probe->key ? 1 : 0);
    }
    bool equals(const KzObject& other) const override {
        auto* probe = dynamic_cast<const Probe*>(&other);
        return probe && probe->key == key;
    }
    void onBroadcast(int32_t a, int32_t b) override { broadcasts.emplace_back(a, b); }

    int32_t key;
    int32_t tag;
    std::vector<std::pair<int32_t, int32_t>> broadcasts;

private:
    int* m_destructions;
};

// Same keys, another class type number.
class OtherProbe : public Probe {
public:
    using Probe::Probe;
    int32_t typeNumber() const override { return 40000; }
};
