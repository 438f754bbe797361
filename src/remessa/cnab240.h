#pragma once
// The CNAB 240 writers (generic and Sicoob) and the Sicoob writer's CNAB 400 layout.
#include "remessa/escritor.h"

namespace cobranca::remessa {

const Variante& varianteCnab240(const QString& nome);
// Sicoob's CNAB 400: header, one detail per row, trailer.
const Leiaute& leiauteSicoob400();

// The Sicoob writer names the company by its guarantor's inscription when TIPO_CNPJ_REMESSA is "S": the
// inscription kind, the inscription and the name it writes.
bool peloSacador(Contexto& c);
QString tipoInscricaoEmpresa(QStringView, Contexto& c);
QString inscricaoEmpresa(QStringView, Contexto& c);
QString nomeEmpresa(QStringView, Contexto& c);

} // namespace cobranca::remessa
