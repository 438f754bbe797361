/*
 * Builds at compile time the table of every remittance writer. Each hand-written row of kLinhas
 * gets its function pointer from kExportados, the list expanded from COBRANCA_ESCRITORES_REMESSA,
 * and a static_assert stops the build if any listed export has no row. Rows with no export keep a
 * null function and count as not built. Lookups scan the finished kCatalogo in order, either by
 * exact variant name or, for built writers only, by a case-insensitive name that may carry the
 * export prefix. mensagemRecusa words the refusal of a layout item from the row's three texts.
 */
#include "remessa/catalogo.h"

#include <QString>
#include <array>
#include <string_view>
#include <utility>

namespace cobranca::remessa {

namespace {

// Pairs the variant text of a listed writer with the address of its ex_gera_remessa_cobranca_
// function.
struct Exportado {
    std::string_view variante;
    EscritorRemessa_t funcao;
};
// Stringizes each listed token v into {"v", &ex_gera_remessa_cobranca_v}, so the name and the
// function come from the same token and cannot disagree. The trailing comma lets the expansions
// sit side by side in one initializer.
#define COBRANCA_LINHA_EXPORTADA(v) {#v, &ex_gera_remessa_cobranca_##v},
// Taking function addresses is a constant expression, so the list is available to the constexpr
// code below.
constexpr Exportado kExportados[] = {COBRANCA_ESCRITORES_REMESSA(COBRANCA_LINHA_EXPORTADA)};
#undef COBRANCA_LINHA_EXPORTADA

// Linear search by content, run during constant evaluation by comExportacao. The row's const char*
// converts to string_view here, and when a name appears twice the first entry wins.
constexpr EscritorRemessa_t exportado(std::string_view variante) {
    for (const Exportado& e : kExportados)
        if (e.variante == variante) return e.funcao;
    // Null leaves the row not built; construido() and escritorPorNome test it.
    return nullptr;
}

// clang-format off
// The export of a row is filled in from the public list. fibra_v4 and fibra_v5 number every record after
// the header with their counter, detail and trailer included, as the bank's layout has it.
constexpr EscritorCatalogo kLinhas[] = {
{"abc_brasil", u"\"246BANCO ABCBRASIL\"", item(1), u"0, 1, 9", Numeracao::Linhas, u"o Banco ABC Brasil", nullptr, nullptr},
    {"abc_brasilv2", u"\"246BANCO ABCBRASIL\"", item(1), u"0, 1, 5, 4, 9", Numeracao::Contador, u"o Banco ABC Brasil", nullptr, nullptr},
    {"athena", u"A(18) of \"000ATHENABANCO\"", item(1) | item(2), u"0, 1, 9", Numeracao::Contador, u"o Banco Athena", nullptr, nullptr},
    {"banconordeste", u"S(18) of \"004B.DO NORDESTE\"", item(1), u"0, 1, 9", Numeracao::Linhas, u"o Banco do Nordeste", nullptr, nullptr},
    {"banespa", u"S(18) of \"033SANTANDER\", then \"01600\" and \"BPI\" at 101–108", item(1), u"0, 1, 9", Numeracao::Linhas, u"o Banco Santander Banespa", nullptr, nullptr},
    {"banestes", u"\"021\" and S(15) of \"BANESTES\"; header 47–76 T(30) of NOME_EMPRESA when TIPO_CNPJ_REMESSA is \"E\", else of NOME_BANCO", item(1), u"0, 1, 9 (two forms of the detail)", Numeracao::Contador, u"o Banco Banestes", nullptr, nullptr},
    {"bic", u"\"320\" and S(15) of \"BICBANCO\", then \"01600\", \"BPI\" and Z(7) of NUMERO_REMESSA", item(1), u"0, 1, 2, 9", Numeracao::Contador, u"o Banco BIC", nullptr, nullptr},
    {"bocombbm", u"S(18) of \"033SANTANDER\"", item(1) | item(2), u"0, 1, 7, 9", Numeracao::Contador, u"o Banco Bocom BBM", nullptr, nullptr},
    {"bradesco", u"A(18) of \"237BRADESCO\"", item(1) | item(2), u"0, 1, 9", Numeracao::Linhas, u"o Banco Bradesco", nullptr, nullptr},
    {"bradesco_factoring", u"A(18) of \"237BRADESCO\"", item(1), u"0, 1, 9", Numeracao::Linhas, u"o Banco Bradesco", nullptr, nullptr},
    {"bradesco_sacador", u"A(18) of \"237BRADESCO\"", item(1) | item(2), u"0, 1, 9", Numeracao::Linhas, u"o Banco Bradesco", nullptr, nullptr},
    {"bradesco_sacador_registro7", u"A(18) of \"237BRADESCO\"", item(1) | item(2), u"0, 1, 7, 9", Numeracao::Contador, u"o Banco Bradesco", nullptr, nullptr},
    {"brasil", u"\"001BANCO DO BRASIL\"", item(1), u"0, 7, 5, 9", Numeracao::Contador, u"o Banco do Brasil", nullptr, nullptr},
    {"brasil_cbr641_7pos", u"\"001BANCO DO BRASIL\"", item(1), u"0, 7, 5, 9", Numeracao::Contador, u"o Banco do Brasil", nullptr, nullptr},
    {"caixa", u"S(18) of \"104C ECON FEDERAL\"", item(1), u"0, 1, 2, 9", Numeracao::Contador, u"o Banco Caixa", nullptr, nullptr},
    {"caixav2", u"S(18) of \"104C ECON FEDERAL\", \"007\" at 101–103", item(1), u"0, 1, 2, 9", Numeracao::Contador, u"o Banco Caixa", nullptr, nullptr},
    {"citibank", u"\"745CITIBANK\" padded to 18, then \"01600\" and \"BPI\"", item(1), u"0, 1, 9", Numeracao::Linhas, u"o Banco CitiBank", nullptr, nullptr},
    {"cnab240", u"CNAB 240 file (bank code from CODIGO_BANCO_REMESSA)", item(0) | item(1), u"CNAB 240", Numeracao::Contador, u"o Banco informado", nullptr, nullptr},
    {"correspondente_autbank", u"A(18) of DESC_BANCO_CORRESPONDENTE, or of DESC_BANCO for banks 623 and 212 without a correspondent", item(1), u"0, 1, 2, 9", Numeracao::Contador, u"o Banco informado", nullptr, nullptr},
    {"creditpartners", u"\"999\" and S(15) of NOME_BANCO (first 15, upper, clean)", item(1), u"0, 1, 4, 3, 9", Numeracao::Contador, u"o Banco Industrial do Brasil", nullptr, nullptr},
    {"cruzeirodosul", u"18 spaces (no bank field)", item(1), u"0, 1, 9", Numeracao::Linhas, u"o Banco Cruzeiro do Sul", nullptr, nullptr},
    {"daycoval", u"S(18) of \"707DAYCOVAL SA\"", item(1), u"0, 1, 4, 9", Numeracao::Contador, u"o Banco Daycoval", nullptr, nullptr},
    {"daycoval_102018", u"S(18) of \"707DAYCOVAL SA\"", item(1), u"0, 1, 4, 9", Numeracao::Contador, u"o Banco Daycoval", nullptr, nullptr},
    {"daycovalv1", u"S(18) of \"707DAYCOVAL SA\"", item(1), u"0, 1, 4, 9", Numeracao::Contador, u"o Banco Daycoval", nullptr, nullptr},
    {"daycovalv2", u"S(18) of \"707DAYCOVAL SA\"", item(1), u"0, 1, 4, 9", Numeracao::Contador, u"o Banco Daycoval", nullptr, nullptr},
    {"factoring_na", u"\"999\" and S(15) of \"NAFM\"", item(1), u"0, 1, 9", Numeracao::Linhas, u"a Factoring NA", nullptr, nullptr},
    {"fibra", u"S(18) of \"224BANCO FIBRA S/A\"", item(1), u"0, 1, 9", Numeracao::Linhas, u"o Banco Fibra", nullptr, nullptr},
    {"fibra_v3", u"S(18) of \"224BANCO FIBRA S/A\"", item(1), u"0, 1, 9", Numeracao::Linhas, u"o Banco Fibra", nullptr, nullptr},
    {"fibra_v4", u"S(18) of \"224BANCO FIBRA S/A\"", item(1), u"0, 1, 4, 9", Numeracao::Contador, u"o Banco Fibra", nullptr, nullptr},
    {"fibra_v5", u"S(18) of \"224BANCO FIBRA S/A\"", item(1), u"0, 1, 4, 9", Numeracao::Contador, u"o Banco Fibra", nullptr, nullptr},
    {"fidcs_exodus", u"\"001BANCO DO BRASIL\"", item(1), u"0, 1, 9", Numeracao::Linhas, u"o Banco do Brasil com a utilização da Factoring FIDCS EXODUS", u"o Banco do Brasil utilizando a Factoring FIDCS EXODUS", nullptr},
    {"finaxis", u"A(18) of \"094FINAXIS\"", item(1) | item(2), u"0, 1, 7, 9", Numeracao::Contador, u"o Banco Finaxis", nullptr, nullptr},
    {"hsbc", u"\"399\" and S(15) of \"HSBC\"; \"01600\", \"BPI\" and \"LANCV08\" after the date", item(1), u"0, 1, 9", Numeracao::Linhas, u"o HSBC", nullptr, nullptr},
    {"industrial_brasil", u"\"604\" and S(15) of \"BCO INDUSTRIAL\"", item(1), u"0, 1, 5, 9", Numeracao::Contador, u"o Banco Industrial do Brasil", nullptr, nullptr},
    {"industrial_brasilv2", u"\"604\" and S(15) of \"BCO INDUSTRIAL\"", item(1), u"0, 1, 5, 4, 9", Numeracao::Contador, u"o Banco Industrial do Brasil", nullptr, nullptr},
    {"industrial_brasilv3", u"as industrial_brasilv2", item(1), u"0, 1, 5, 4, 9", Numeracao::Contador, u"o Banco Industrial do Brasil", nullptr, nullptr},
    {"indusval", u"A(18) of \"653BANCO INDUSVAL\"", item(1), u"0, 1, 9", Numeracao::Linhas, u"o Banco Indusval", nullptr, nullptr},
    {"intercap", u"N(3) of \"630\" and A(15) of \"INTERCAP\"", item(1), u"0, 1, 9", Numeracao::Linhas, u"o Banco INTERCAP", nullptr, nullptr},
    {"itau", u"\"341\" and \"BANCO ITAU SA\" padded to 15", kQualquerItem, u"0, 1, 9", Numeracao::Linhas, nullptr, nullptr, nullptr},
    {"itau_jan00", u"\"341\" and S(15) of \"BANCO ITAU SA\"", item(1) | item(2), u"0, 1, 9", Numeracao::Linhas, u"o Banco Itaú", nullptr, nullptr},
    {"itau_jan00Evolut", u"as itau_jan00", item(1) | item(2), u"0, 1, 9", Numeracao::Linhas, u"o Banco Itaú", nullptr, nullptr},
    {"kobold", u"18 spaces at 78–95", item(1), u"0, 1, 9", Numeracao::Linhas, u"a Factoring Kobold", nullptr, nullptr},
    {"ouribank", u"A(18) of \"712Banco Ouribank\"", item(1) | item(2), u"0, 1, 2, 9", Numeracao::Contador, u"o Banco OuriBank", u"o Banco Ouribank", nullptr},
    {"paulista", u"\"611\" and S(15) of \"Banco Paulista \"; header 47–76 as banestes", item(1), u"0, 1, 2, 9", Numeracao::Contador, u"o Banco Paulista", nullptr, nullptr},
    {"pine", u"\"643\" and \"PINE S/A\" padded to 15", item(1), u"0, 1, 4, 9", Numeracao::Contador, u"o Banco Pine S/A", nullptr, nullptr},
    {"prosper", u"18 spaces", item(1), u"0, 1, 9", Numeracao::Linhas, u"o Banco Prosper", nullptr, nullptr},
    {"qi_quata", u"A(18) of \"329QI SCD\"", item(1) | item(2), u"0, 1, 7, 9", Numeracao::Contador, u"o Banco QI SCD", nullptr, nullptr},
    {"real", u"\"356\" and \"BANCO REAL\" padded to 15, at 73–90", kQualquerItem, u"0, 1, 9", Numeracao::Linhas, nullptr, nullptr, nullptr},
    {"rendimento", u"A(18) of \"633BCO RENDIMENTO\"", item(1), u"0, 1, 9", Numeracao::Linhas, u"o Banco Rendimento", nullptr, nullptr},
    {"rendimento_v2", u"A(18) of \"633BCO RENDIMENTO\"", item(1), u"0, 1, 5, 4, 9", Numeracao::Contador, u"o Banco Rendimento", nullptr, nullptr},
    {"rural", u"Z(3) of CODIGO_BANCO (from Q_Banco) and \"RURAL\" padded to 15; \"CD0V01\" at 110–115", item(1), u"0, 1, 9", Numeracao::Linhas, u"o Banco Rural", nullptr, nullptr},
    {"safra", u"\"422BANCO SAFRA\" and 4 spaces", item(1), u"0, 1, 9", Numeracao::Linhas, u"o Banco Safra", nullptr, nullptr},
    {"safrav1", u"as safra", item(1), u"0, 1, 9", Numeracao::Linhas, u"o Banco Safra", nullptr, nullptr},
    {"safrav2", u"as safra", item(1), u"0, 1, 6, 9", Numeracao::Mista, u"o Banco Safra", nullptr, nullptr},
    {"safrav3", u"as safra", item(1), u"0, 1, 6, 9", Numeracao::Mista, u"o Banco Safra", nullptr, nullptr},
    {"santander", u"S(18) of \"033SANTANDER\"", item(1), u"0, 1, 9", Numeracao::Linhas, u"o Banco Santander Banespa", nullptr, nullptr},
    {"santanderV2_0", u"S(18) of \"033SANTANDER\"", item(1), u"0, 1, 9", Numeracao::Linhas, u"o Banco Santander Banespa", nullptr, nullptr},
    {"sicoob", u"CNAB 240 (item 0) or CNAB 400 with \"756\" (item 1)", item(0) | item(1), u"CNAB 240 or 0, 1, 9", Numeracao::Contador, u"o Banco informado", nullptr, nullptr},
    {"sicredi", u"S(18) of \"748SICREDI\"", item(1), u"0, 1, 2, 6, 7, 9", Numeracao::Contador, u"o Banco Sicredi", nullptr, nullptr},
    {"sicrediv1", u"S(18) of \"748SICREDI\"", item(1), u"0, 1, 2, 6, 7, 9", Numeracao::Contador, u"o Banco Sicredi", nullptr, nullptr},
    {"sifra_bradesco", u"A(18) of \"237BRADESCO\"", item(1) | item(2), u"0, 1, 4, 9", Numeracao::Contador, u"o Banco Bradesco", nullptr, nullptr},
    {"sifra_opiniao", u"A(18) of \"237BRADESCO\"", item(1), u"0, 1, 9", Numeracao::Linhas, u"o Banco Bradesco", u"o Banco Sifra - Opiniao", nullptr},
    {"sofisa", u"S(18) of \"637SOFISA S/A\"", item(1) | item(2), u"0, 1, 9", Numeracao::Contador, u"o Banco Sofisa", nullptr, nullptr},
    {"sofisav2", u"S(18) of \"637SOFISA S/A\"", item(1) | item(2), u"0, 1, 5, 9", Numeracao::Contador, u"o Banco Sofisa", nullptr, nullptr},
    {"sofisav2_sacador", u"S(18) of \"637SOFISA S/A\"", item(1) | item(2), u"0, 1, 9", Numeracao::Contador, u"o Banco Sofisa", nullptr, nullptr},
    {"sofisav3_sacador", u"S(18) of DESC_BANCO_CORRESPONDENTE, else of DESC_BANCO, else of \"637BANCO SOFISA SA\"", item(1) | item(2), u"0, 1, 9", Numeracao::Contador, u"o Banco Sofisa", nullptr, nullptr},
    {"sofisav4_sacador", u"S(18) of DESC_BANCO_CORRESPONDENTE, else of DESC_BANCO, else of \"637BANCO SOFISA SA\"", item(1) | item(2), u"0, 1, 9", Numeracao::Contador, u"o Banco Sofisa", nullptr, nullptr},
    {"sulinvest", u"A(18) of \"237BRADESCO\"", item(1), u"0, 1, 9", Numeracao::Linhas, u"o Banco Bradesco", nullptr, nullptr},
    {"trend_bank", u"18 spaces at 78–95", item(1), u"0, 1, 9", Numeracao::Mista, u"o Banco TrendBank", nullptr, nullptr},
    {"ubspactual", u"\"341\" and S(15) of \"BANCO ITAU SA\"", item(1), u"0, 1, 9", Numeracao::Linhas, u"o Banco Itaú", nullptr, nullptr},
    {"unibanco", u"\"409UNIBANCO\" and 7 spaces, then \"01600\" and \"BPI\"", item(1), u"0, 1, 9", Numeracao::Linhas, u"o Banco Unibanco", nullptr, nullptr},
    {"uy3", u"A(18) of \"457UY3\"", item(1) | item(2), u"0, 1, 7, 9", Numeracao::Contador, u"o Banco UY3", nullptr, nullptr},
    {"vale_cred", u"A(18) of \"237BRADESCO\"", item(1), u"0, 1, 9", Numeracao::Linhas, u"a Factoring Vale Cred", u"a factoring Vale Cred", nullptr},
    {"voiter", u"\"653\" and S(15) of \"VOITER\"", item(1), u"0, 1, 9", Numeracao::Linhas, u"o Banco Voiter", nullptr, u"Layout \"CNAB444\" não disponível para o Banco Voiter."},
    {"votorantim", u"\"655BANCO VOTORANTIM S/A\" at 77–99", item(1), u"0, 1, 9", Numeracao::Linhas, u"o Banco Votorantim", nullptr, nullptr},
    {"zfac", u"18 spaces at 78–95", item(1), u"0, 1, 9", Numeracao::Linhas, u"a Factoring ZFAC", nullptr, nullptr},
};
// clang-format on

constexpr EscritorCatalogo comExportacao(EscritorCatalogo e) {
    // Works on a copy, so kLinhas keeps its null functions and the check below can still read it.
    e.funcao = exportado(e.variante);
    return e;
}
// One comExportacao per index builds the whole array in a single constexpr initializer, since the
// constexpr kLinhas cannot be updated in place.
template <std::size_t... I> constexpr auto montar(std::index_sequence<I...>) {
    return std::array<EscritorCatalogo, sizeof...(I)>{comExportacao(kLinhas[I])...};
}
// Same size and order as kLinhas.
constexpr auto kCatalogo = montar(std::make_index_sequence<std::size(kLinhas)>());

// Checks one direction only. An export with no row fails, while a row with no export is allowed
// and simply stays unbuilt.
constexpr bool todosNoCatalogo() {
    for (const Exportado& e : kExportados) {
        bool achou = false;
        // Once true, achou stays true for the rest of the scan.
        for (const EscritorCatalogo& l : kLinhas) achou = achou || e.variante == l.variante;
        if (!achou) return false;
    }
    return true;
}
// For example, adding a writer to the public list without a kLinhas row fails the build with this
// message.
static_assert(todosNoCatalogo(), "um escritor exportado não está no catálogo");

} // namespace

// An item-2 message of its own is returned whole, as with voiter. Item LayoutCnab240Febraban uses
// recusa240 when set and recusa otherwise, as with fidcs_exodus, and every other item gets the
// general wording. The two rows with null recusa, itau and real, have kQualquerItem, so aceita
// never refuses them.
QString EscritorCatalogo::mensagemRecusa(int i) const {
    if (i == 2 && recusaItem2) return QString::fromUtf16(recusaItem2);
    if (i == LayoutCnab240Febraban)
        return QStringLiteral("Layout \"CNAB240\" não disponível para %1.")
            .arg(QString::fromUtf16(recusa240 ? recusa240 : recusa));
    return QStringLiteral("Layout não disponível para %1.").arg(QString::fromUtf16(recusa));
}

// The span views the static constexpr array, which lasts for the whole program, so it never
// dangles.
std::span<const EscritorCatalogo> catalogoRemessa() {
    return kCatalogo;
}

// Exact and case-sensitive, and it finds rows that are not built as well.
const EscritorCatalogo* linhaCatalogo(QStringView variante) {
    for (const EscritorCatalogo& e : kCatalogo)
        if (variante == QLatin1StringView(e.variante)) return &e;
    return nullptr;
}

// Trims, strips the export prefix regardless of case, then compares case-insensitively, skipping
// rows whose function is null. For example, " EX_GERA_REMESSA_COBRANCA_Caixav2 " becomes Caixav2
// and matches the caixav2 row. A name that is only the prefix leaves an empty variant, which no
// row has.
const EscritorCatalogo* escritorPorNome(QStringView nome) {
    const QStringView n = nome.trimmed();
    const QLatin1StringView prefixo("ex_gera_remessa_cobranca_");
    // The variant is what follows the prefix; a name without the prefix is taken whole.
    const QStringView variante = n.startsWith(prefixo, Qt::CaseInsensitive) ? n.sliced(prefixo.size()) : n;
    for (const EscritorCatalogo& e : kCatalogo)
        if (e.funcao && variante.compare(QLatin1StringView(e.variante), Qt::CaseInsensitive) == 0) return &e;
    return nullptr;
}

// Null both for an unknown name and for a writer that is not built, since escritorPorNome already
// skips the latter.
EscritorRemessa_t escritorRemessa(QStringView nome) {
    const EscritorCatalogo* e = escritorPorNome(nome);
    return e ? e->funcao : nullptr;
}

} // namespace cobranca::remessa
