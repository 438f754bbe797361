#pragma once
// ObservacaoDataset: a widget's subscription to a client dataset's changes that ends with whichever of
// the two goes first. Forms and their data-aware boxes are destroyed in whatever order Qt and the
// owning window choose, so neither side may assume the other is still there.
#include "session/clientdataset.h"

#include <memory>

namespace cobranca {

class ObservacaoDataset {
public:
    ObservacaoDataset() = default;
    ObservacaoDataset(const ObservacaoDataset&) = delete;
    ObservacaoDataset& operator=(const ObservacaoDataset&) = delete;
    ~ObservacaoDataset() { soltar(); }

    // Follows `ds` (none when null), leaving the dataset followed before.
    void ligar(ClientDataset* ds, ClientDataset::Observador o);
    void soltar();
    // The dataset followed, or null once it has been destroyed.
    ClientDataset* dataset() const { return vida_.expired() ? nullptr : ds_; }

private:
    ClientDataset* ds_ = nullptr;
    std::weak_ptr<const void> vida_;
    int id_ = 0;
};

} // namespace cobranca
