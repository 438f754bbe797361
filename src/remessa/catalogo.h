#pragma once
// The writer catalogue: every remittance writer of the system, built or not, with what each writes in
// its header, the layout items it accepts, its records, how it numbers them and the wording of its
// refusals. The exports come from the list of the public header (the built writers); a writer is added
// by listing it there and giving its family the member's layout.
#include "cobranca/remessa.h"

#include <QStringView>
#include <cstdint>
#include <span>

namespace cobranca::remessa {

enum class Numeracao : std::uint8_t {
    Linhas,   // the detail takes SEQUENCIAL_LINHA, the trailer TOTAL_LINHAS
    Contador, // the writer counts its records: header 000001, one more for every record
    Mista,    // some records one way, some the other
};

// Accepted layout items: bit i for item i; every item, unchecked, for the writers with their own datasets.
constexpr std::uint8_t item(int i) {
    return std::uint8_t(1u << i);
}
inline constexpr std::uint8_t kQualquerItem = 0xFF;

struct EscritorCatalogo {
    const char* variante;       // "bradesco": the export is ex_gera_remessa_cobranca_ followed by it
    const char16_t* campoBanco; // the header's bank field
    std::uint8_t itens;         // accepted layout items
    const char16_t* registros;  // record types in file order
    Numeracao numeracao;
    const char16_t* recusa;      // the words after "não disponível para"; null: no layout check
    const char16_t* recusa240;   // the item 0 wording when it differs
    const char16_t* recusaItem2; // a whole message of its own for item 2
    EscritorRemessa_t funcao;    // null while the writer is not built

    bool construido() const { return funcao != nullptr; }
    bool aceita(int i) const { return itens == kQualquerItem || (i >= 0 && i < 8 && (itens & item(i))); }
    // The message that refuses item `i` (only meaningful when the item is not accepted).
    QString mensagemRecusa(int i) const;
};

// All the writers, by variant name.
std::span<const EscritorCatalogo> catalogoRemessa();
// A writer's row by variant name (exact); null when the catalogue has none.
const EscritorCatalogo* linhaCatalogo(QStringView variante);
// A built writer's row by variant or export name, without regard to case or surrounding spaces; null
// when there is none.
const EscritorCatalogo* escritorPorNome(QStringView nome);
// The same writer's function.
EscritorRemessa_t escritorRemessa(QStringView nome);

} // namespace cobranca::remessa
