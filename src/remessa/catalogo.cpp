#include "remessa/catalogo.h"

#include <QString>

namespace cobranca::remessa {

namespace {
#define COBRANCA_LINHA_CATALOGO(v) {#v, "ex_gera_remessa_cobranca_" #v, &ex_gera_remessa_cobranca_##v},
constexpr EscritorCatalogo kCatalogo[] = {COBRANCA_ESCRITORES_REMESSA(COBRANCA_LINHA_CATALOGO)};
#undef COBRANCA_LINHA_CATALOGO
} // namespace

std::span<const EscritorCatalogo> catalogoRemessa() {
    return kCatalogo;
}

EscritorRemessa_t escritorRemessa(QStringView nome) {
    const QStringView n = nome.trimmed();
    for (const EscritorCatalogo& e : kCatalogo)
        if (n.compare(QLatin1StringView(e.variante), Qt::CaseInsensitive) == 0 ||
            n.compare(QLatin1StringView(e.exportacao), Qt::CaseInsensitive) == 0)
            return e.funcao;
    return nullptr;
}

} // namespace cobranca::remessa
