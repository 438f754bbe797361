#pragma once
// The two sides of the inspection, each over its own catalogue.
#include "inspecao/comum.h"

namespace cobranca::remessa {
struct Leiaute;
struct Variante;
} // namespace cobranca::remessa
namespace cobranca::retorno {
struct DescritorLeitor;
}

namespace cobranca::inspecao {

// A built writer's variant by variant or export name; null when there is none.
const remessa::Variante* varianteDeRemessa(QStringView nome);
// Every built writer's variant.
std::vector<const remessa::Variante*> variantesDeRemessa();
// The records of the file read with the layout a writer writes for one item.
void inspecionarRemessa(Inspecao& i, const remessa::Leiaute& l, const std::vector<Linha>& linhas);
// How many of the layout's fixed texts (literals, a bank's name) the lines carry: of two layouts that read
// a file equally well, the one that confirms more of it is the closer.
int confirmacoes(const remessa::Leiaute& l, const std::vector<Linha>& linhas);

// A built reader by export name, with or without its prefix; null when there is none.
const retorno::DescritorLeitor* leitorDeRetorno(QStringView nome);
// Every built reader.
std::vector<const retorno::DescritorLeitor*> leitoresDeRetorno();
// The records of a return read with a reader's fields, and what its import would stage from them.
void inspecionarRetorno(Inspecao& i, const retorno::DescritorLeitor& d, int item,
                        const std::vector<Linha>& linhas, const QByteArray& conteudo);

} // namespace cobranca::inspecao
