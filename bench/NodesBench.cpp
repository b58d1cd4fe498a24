// Visiting and transforming a scene graph of 10,000 nodes (99 branches of
// 100 leaves under one root). Nothing draws, so no GL context is needed: the
// visit only works the CPU-side matrix stack. "Clean" revisits cached
// transforms; "Dirty" moves every node first, so every transform is
// recomputed during the visit.

#include "kite/core/nodes/KTNode.h"
#include "kite/core/objects/KTArray.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace kite;

namespace {

constexpr int kBranches = 99;
constexpr int kLeavesPerBranch = 100;

/// A root with kBranches children of kLeavesPerBranch leaves each: 10,000
/// nodes with the root and the branches.
class Tree
{
public:
    Tree() : m_pRoot(new KTNode())
    {
        for (int b = 0; b < kBranches; ++b) {
            KTNode* branch = add(m_pRoot, b);
            for (int l = 0; l < kLeavesPerBranch; ++l)
                add(branch, l - kLeavesPerBranch / 2);
        }
        m_pRoot->visit(); // sorts every child list once
    }
    ~Tree() { m_pRoot->release(); }

    KTNode* root() const { return m_pRoot; }
    const std::vector<KTNode*>& nodes() const { return m_nodes; }

private:
    KTNode* add(KTNode* parent, int z)
    {
        KTNode* n = new KTNode();
        n->setContentSize(KTSize(10, 10));
        n->setAnchorPoint(KTPoint(0.5f, 0.5f));
        n->setPosition(KTPoint(float(z), float(z)));
        n->setRotation(float(z));
        parent->addChild(n, z);
        n->release();
        m_nodes.push_back(n);
        return n;
    }

    KTNode* m_pRoot;
    std::vector<KTNode*> m_nodes;
};

void BM_VisitClean(benchmark::State& state)
{
    Tree tree;
    for (auto _ : state)
        tree.root()->visit();
    state.SetItemsProcessed(state.iterations() * (tree.nodes().size() + 1));
}
BENCHMARK(BM_VisitClean)->Unit(benchmark::kMicrosecond);

void BM_VisitDirty(benchmark::State& state)
{
    Tree tree;
    float x = 0;
    for (auto _ : state) {
        x += 1;
        for (KTNode* n : tree.nodes())
            n->setPositionX(x);
        tree.root()->visit();
    }
    state.SetItemsProcessed(state.iterations() * (tree.nodes().size() + 1));
}
BENCHMARK(BM_VisitDirty)->Unit(benchmark::kMicrosecond);

} // namespace
