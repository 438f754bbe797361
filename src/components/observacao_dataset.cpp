/*
 * Starts and ends the subscription. The weak lifetime token lets soltar skip unsubscribing from a
 * dataset that is already destroyed.
 */
#include "components/observacao_dataset.h"

namespace cobranca {

void ObservacaoDataset::ligar(ClientDataset* ds, ClientDataset::Observador o) {
    soltar();
    if (!ds) return;
    ds_ = ds;
    vida_ = ds->vida();
    id_ = ds->observar(std::move(o));
}

void ObservacaoDataset::soltar() {
    if (ClientDataset* ds = dataset()) ds->deixarDeObservar(id_);
    ds_ = nullptr;
    vida_.reset();
    id_ = 0;
}

} // namespace cobranca
