#pragma once
// The writer catalogue: every remittance export by its variant name, from the list of the public
// header (a new writer is one row there and one REMESSA_EXPORTA line in its family's unit).
#include "cobranca/remessa.h"

#include <QStringView>
#include <span>

namespace cobranca::remessa {

struct EscritorCatalogo {
    const char* variante;   // "bradesco"
    const char* exportacao; // "ex_gera_remessa_cobranca_bradesco"
    EscritorRemessa_t funcao;
};

std::span<const EscritorCatalogo> catalogoRemessa();
// By variant or by export name, without regard to case; null when there is none.
EscritorRemessa_t escritorRemessa(QStringView nome);

} // namespace cobranca::remessa
