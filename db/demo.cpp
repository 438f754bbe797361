// Demo data of the test installation: two companies with branches, banks with their writers and
// readers, agencies, accounts, carteiras, the instruction mappings of the banks' occurrences, company
// parameters, clients with accented names and open titles, and one remittance per Bradesco and Banco do
// Brasil account. Everything comes from the seed and the base date, so two runs give the same rows.
#include "db/instalador.h"

#include "db/nosso_numero.h"
#include "session/conexao.h"
#include "session/consulta.h"

#include <QRandomGenerator>
#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

namespace cobranca::db {

namespace {

using Campos = std::initializer_list<std::pair<const char*, QVariant>>;

// One prepared insert per table, reused for every row (the statement cache keeps it by text). The
// text is built once per call site: the table and column names are literals, so their addresses name it.
void inserir(Conexao& c, const char* tabela, Campos campos) {
    using Chave = std::tuple<const char*, const char*, size_t>;
    // Maps each call site, keyed by the table's address, the first column's address and the field
    // count, to the INSERT text and column names built for it. An empty sql means the key is new.
    // Each call passes at least one field, since the key reads the first one.
    static std::map<Chave, std::pair<QString, QStringList>> textos;
    // For example, inserir(c, "NORVA.EMPRESAS_PERMITIDAS", {{"CODIGO_EMPRESA", 1}}) builds "INSERT
    // INTO NORVA.EMPRESAS_PERMITIDAS (CODIGO_EMPRESA) VALUES (:CODIGO_EMPRESA)" once. Later calls
    // from the same site only bind new values.
    auto& [sql, nomes] = textos[Chave{tabela, campos.begin()->first, campos.size()}];
    if (sql.isEmpty()) {
        QStringList colunas, valores;
        for (const auto& [nome, valor] : campos) {
            colunas << nome;
            valores << QStringLiteral(":") + nome;
            nomes << nome;
        }
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(tabela, colunas.join(", "), valores.join(", "));
    }
    Consulta q(c, sql);
    qsizetype i = 0;
    // Binds by the stored names in the order of the initializer list. i walks the names and the
    // values in step, so a call site must always list its fields in the same order.
    for (const auto& [nome, valor] : campos) q.bind(nomes[i++], valor);
    q.exec();
}

// An empty QVariant, used wherever a column is left without a value.
QVariant nulo() {
    return {};
}

// --- Fixed rows ---------------------------------------------------------------------------------

struct Empresa {
    int codigo;
    const char *razao, *fantasia, *cnpjBase, *logradouro, *numero, *bairro, *cidade, *uf, *cep;
};
// Looked up as kEmpresas[codigo - 1], so the rows stay in code order.
const Empresa kEmpresas[] = {
    {1, "Distribuidora Açaí & Cia Ltda", "Açaí Distribuidora", "123456780001", "Avenida São João", "1500",
     "Centro", "São Paulo", "SP", "01035000"},
    {2, "Indústria de Móveis Pinhão S/A", "Móveis Pinhão", "987654320001", "Rua Marechal Floriano", "87",
     "São Francisco", "Curitiba", "PR", "80010130"},
};
// Pairs of (company, branch code).
const std::pair<int, int> kFiliais[] = {{1, 1}, {1, 3}, {2, 2}, {2, 4}};

// escritor and leitor are suffixes. bancos() prefixes them with "ex_gera_remessa_cobranca_" and
// "ex_importa_retorno_cobranca_" to form the routine names.
struct Banco {
    int codigo;
    const char *nome, *escritor, *leitor, *prefixo, *extensao, *versaoArquivo, *versaoLote;
};
// Writer and reader names are the library's export names.
const Banco kBancos[] = {
    {237, "Banco Bradesco S.A.", "bradesco", "bradesco", "CB", "RET", "084", "042"},
    {1, "Banco do Brasil S.A.", "brasil", "brasil", "CBR", "RET", "083", "042"},
    {341, "Banco Itaú S.A.", "itau_jan00", "itau_jan00", "", "RET", "040", "030"},
    {104, "Caixa Econômica Federal", "caixa", "caixa", "", "RET", "050", "030"},
    {33, "Banco Santander S.A.", "santander", "santander", "", "TXT", "040", "030"},
    {748, "Banco Cooperativo Sicredi", "sicredi", "sicredi", "", "CRT", "081", "040"},
    {756, "Banco Cooperativo do Brasil - Sicoob", "sicoob", "sicoob", "", "RET", "081", "040"},
    {422, "Banco Safra S.A.", "safra", "safra", "", "RET", "040", "030"},
    {745, "Banco Citibank S.A.", "citibank", "citibank", "", "RET", "040", "030"},
    {707, "Banco Daycoval S.A.", "daycoval", "daycoval", "", "RET", "040", "030"},
    {224, "Banco Fibra S.A.", "fibra_v4", "fibrav4", "", "RET", "040", "030"},
    {604, "Banco Industrial do Brasil S.A.", "industrial_brasilv2", "industrial_brasil", "", "RET", "040",
     "030"},
    {633, "Banco Rendimento S.A.", "rendimento_v2", "rendimento", "", "RET", "040", "030"},
    {246, "Banco ABC Brasil S.A.", "abc_brasilv2", "abc_brasil", "", "RET", "040", "030"},
    {637, "Banco Sofisa S.A.", "sofisav2", "sofisa", "", "RET", "040", "030"},
    {229, "Banco Cruzeiro do Sul S.A.", "cruzeirodosul", "cruzeirodosul", "", "RET", "040", "030"},
    {21, "Banestes S.A. Banco do Estado do Espírito Santo", "banestes", "banestes", "", "RET", "040", "030"},
    {320, "Banco BIC S.A.", "bic", "bic", "", "RET", "040", "030"},
    {611, "Banco Paulista S.A.", "paulista", "paulista", "", "RET", "040", "030"},
    {399, "HSBC Bank Brasil S.A.", "hsbc", "hsbc", "", "RET", "040", "030"},
    {4, "Banco do Nordeste do Brasil S.A.", "banconordeste", "banconordeste", "", "RET", "040", "030"},
};

// The bill message of the banks that print it (every place-holder the writers fill).
const std::pair<int, const char*> kObservacoesBoleto[] = {
    {104, "Referente à NF <numero nota>, pedido <numero pedido>. Cliente <codigo cliente>, representante "
          "<codigo agente>.<valor abatimento> Após o vencimento, multa de 2% e juros de 0,033% ao dia."},
    {748, "Referente à nota fiscal <numero nota>, pedido <numero pedido>.\nCliente <codigo cliente> - "
          "representante <codigo agente>.<valor abatimento>\nNão receber após 30 dias do vencimento."},
};
// Accounts whose titles name the invoice and order they came from (the banks whose message shows them).
const int kContasComDocumentos[] = {4, 6};

// seq equals the row's position plus one, because accounts find their agency as kAgencias[agencia
// - 1].
struct Agencia {
    int seq, banco, codigo;
    const char *digito, *nome, *cidade, *uf;
};
const Agencia kAgencias[] = {
    {1, 237, 1234, "5", "Agência Paulista", "São Paulo", "SP"},
    {2, 1, 1584, "9", "Agência Centro", "São Paulo", "SP"},
    {3, 341, 57, "", "Agência Praça da Sé", "São Paulo", "SP"},
    {4, 104, 3320, "", "Agência Curitiba", "Curitiba", "PR"},
    {5, 33, 3270, "", "Agência XV de Novembro", "Curitiba", "PR"},
    {6, 748, 100, "", "Cooperativa Pioneira", "Nova Petrópolis", "RS"},
    {7, 756, 3069, "", "Cooperativa Credicoamo", "Quinze de Novembro", "RS"},
    {8, 422, 1, "", "Agência Paulista", "São Paulo", "SP"},
    {9, 237, 427, "1", "Agência Água Verde", "Curitiba", "PR"},
    {10, 224, 1, "", "Agência Faria Lima", "São Paulo", "SP"},
    {11, 604, 1, "", "Agência Paulista", "São Paulo", "SP"},
    {12, 633, 1, "", "Agência Brigadeiro", "São Paulo", "SP"},
    {13, 707, 19, "", "Agência Itaim Bibi", "São Paulo", "SP"},
    {14, 246, 1, "", "Agência Itaim Bibi", "São Paulo", "SP"},
    {15, 637, 1, "", "Agência Paulista", "São Paulo", "SP"},
    {16, 229, 1, "", "Agência Faria Lima", "São Paulo", "SP"},
    {17, 21, 101, "", "Agência Vitória", "Vitória", "ES"},
    {18, 320, 1, "", "Agência Paulista", "São Paulo", "SP"},
    {19, 611, 1, "", "Agência Faria Lima", "São Paulo", "SP"},
    {20, 399, 1234, "", "Agência Paulista", "São Paulo", "SP"},
    {21, 745, 1, "", "Agência Paulista", "São Paulo", "SP"},
    {22, 4, 15, "", "Agência Fortaleza Centro", "Fortaleza", "CE"},
};

// Rows are positional aggregates. Only escritor and layout may be left off, which gives the bank's
// writer and layout 1. Empty strings and zero numbers become NULL columns when the row is
// inserted.
struct Conta {
    int seq, agencia, empresa;
    const char *numero, *digito, *nome;
    qint64 codigoEmpresaBanco;
    const char* identificacao;
    const char *leitor, *prefixo, *extensao; // per-account reader and file names (empty: the bank's)
    int validaNome;                          // file-name check (VALIDA_PREFIXO_EXT_RETORNO)
    int contaCredito;                        // 0: none
    const char* tipoRemessa;
    const char* valorLiquidar;
    const char *cedente, *posto;
    const char* escritor = ""; // per-account writer (empty: the bank's)
    int layout = 1;            // LAYOUT_REMESSA and LAYOUT_RETORNO: 0 CNAB 240, 1 CNAB 400
};
// seq equals the row's position plus one, because titles, kinds and remittances read kContas[conta
// - 1].
const Conta kContas[] = {
    {1, 1, 1, "12345", "6", "Bradesco Cobrança", 4567890, "00000000000004567890", "", "CB", "RET", 1, 0, "SM",
     "P", "", ""},
    {2, 2, 1, "210169", "6", "Banco do Brasil Cobrança", 1234567, "1234567", "", "", "", 1, 0, "SM", "P", "",
     ""},
    {3, 3, 1, "12345", "7", "Itaú Cobrança", 0, "0057123457", "ex_importa_retorno_cobranca_itau_jan00", "IT",
     "RET", 1, 0, "SM", "A", "", ""},
    {4, 4, 1, "00000123", "4", "Caixa Cobrança", 0, "123456", "", "", "", 0, 0, "SM", "P", "123456", ""},
    {5, 5, 2, "13000123", "8", "Santander Cobrança", 0, "32701300012", "", "", "", 1, 0, "SM", "P", "", ""},
    {6, 6, 2, "39999", "1", "Sicredi Cobrança", 0, "39999", "", "", "", 0, 0, "SM", "P", "39999", "68"},
    {7, 7, 1, "55443", "2", "Sicoob Cobrança", 0, "55443", "", "", "", 0, 8, "SM", "P", "55443", ""},
    {8, 1, 1, "98765", "0", "Bradesco Movimento", 0, "", "", "", "", 0, 0, "SM", "P", "", ""},
    {9, 9, 2, "54321", "9", "Bradesco Cobrança Filial", 7654321, "00000000000007654321",
     "ex_importa_retorno_cobranca_sulinvest", "", "", 0, 0, "SM", "P", "", ""},
    {10, 8, 1, "102030", "4", "Safra PlugBoleto", 0, "102030", "", "", "", 0, 0, "PM", "P", "", ""},
    {11, 10, 1, "224011", "3", "Fibra Cobrança", 0, "001234567890", "", "", "", 0, 0, "SM", "P", "", ""},
    {12, 11, 1, "604012", "4", "Industrial Cobrança", 4466912, "00000000000004466912", "", "", "", 0, 0, "SM",
     "P", "", ""},
    {13, 12, 2, "633013", "5", "Rendimento Cobrança", 0, "06330001300012", "", "", "", 0, 0, "SM", "P", "",
     ""},
    {14, 8, 1, "203040", "5", "Safra Cobrança", 0, "00001000203040", "", "", "", 0, 0, "SM", "P", "", ""},
    {15, 13, 2, "7070123", "1", "Daycoval Cobrança", 0, "00190000007070123", "", "", "", 0, 0, "SM", "P", "",
     ""},
    // CNAB 240 both ways, with the generic writer and reader.
    {16, 2, 1, "310169", "4", "Banco do Brasil CNAB 240", 0, "7654321", "ex_importa_retorno_cobranca_cnab240",
     "", "", 0, 0, "SM", "P", "", "", "ex_gera_remessa_cobranca_cnab240", 0},
    {17, 14, 1, "246014", "6", "ABC Brasil Cobrança", 0, "00000000002460001400", "", "", "", 0, 0, "SM", "P",
     "", ""},
    {18, 15, 1, "637015", "7", "Sofisa Cobrança", 0, "06370001500015", "", "", "", 0, 0, "SM", "P", "", ""},
    {19, 16, 2, "229016", "8", "Cruzeiro do Sul Cobrança", 4466916, "000004466916", "", "", "", 0, 0, "SM",
     "P", "", ""},
    // Factorings write their own layout on their bank's agency.
    {20, 3, 1, "54321", "0", "Kobold Factoring", 1234567, "01234567", "ex_importa_retorno_cobranca_kobold",
     "", "", 0, 0, "SM", "P", "", "", "ex_gera_remessa_cobranca_kobold"},
    {21, 1, 1, "77001", "5", "Credit Partners Factoring", 770015, "",
     "ex_importa_retorno_cobranca_creditpartners", "", "", 0, 0, "SM", "P", "", "",
     "ex_gera_remessa_cobranca_creditpartners"},
    {22, 17, 1, "21022", "1", "Banestes Cobrança", 4466922, "00000000000004466922", "", "", "", 0, 0, "SM",
     "P", "", ""},
    {23, 18, 2, "320023", "2", "BIC Cobrança", 0, "0003200023", "", "", "", 0, 0, "SM", "P", "", ""},
    {24, 19, 1, "611024", "3", "Paulista Cobrança", 4466924, "0006110024", "", "", "", 0, 0, "SM", "P", "",
     ""},
    {25, 20, 1, "39922", "1", "HSBC Cobrança", 0, "0", "", "", "", 0, 0, "SM", "P", "", ""},
    {26, 21, 1, "74523", "2", "Citibank Cobrança", 0, "00000000074500023", "", "", "", 0, 0, "SM", "P", "",
     ""},
    {27, 22, 2, "424", "3", "Nordeste Cobrança", 0, "00150000424300", "", "", "", 0, 0, "SM", "P", "", ""},
};
// Accounts that issue titles (the movement account does not), taking them in turn.
const int kContasCobranca[] = {1,  2,  3,  4,  5,  6,  7,  9,  10, 11, 12, 13, 14,
                               15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27};

// The kind of bill as each bank codes it: Caixa by number, Sicredi by letter, the others "DM".
QString especieBoleto(int banco) {
    // For example, a carteira of bank 104 gets "01", and one of bank 748 gets "A".
    if (banco == 104) return QStringLiteral("01");
    if (banco == 748) return QStringLiteral("A");
    return QStringLiteral("DM");
}

struct Carteira {
    int codigo, banco;
    const char *descricao, *impressao, *remessa, *variacao;
    int tipoCobranca, imprimeBoleto, diasProtesto;
};
// The codes are the ones kEspecies names in its third column; several accounts can share one
// carteira, such as carteira 9 for accounts 10 and 14.
const Carteira kCarteiras[] = {
    {1, 237, "Cobrança Simples com Registro", "09", "09", "", 0, 1, 0},
    {2, 1, "Cobrança Simples", "17", "17", "019", 0, 1, 5},
    {3, 341, "Cobrança Direta", "109", "", "", 0, 1, 0},
    {4, 104, "Registrada Emissão Banco", "11", "1", "", 0, 0, 0},
    {5, 33, "Cobrança Simples Rápida", "101", "5", "", 0, 1, 0},
    {6, 748, "Cobrança Simples", "A", "1", "", 0, 1, 0},
    {7, 756, "Cobrança Simples", "1", "1", "01", 0, 1, 0},
    {8, 237, "Cobrança Caucionada", "09", "09", "", 1, 0, 0},
    {9, 422, "Cobrança Simples", "1", "1", "", 0, 0, 0},
    {10, 224, "Cobrança Simples", "1", "1", "", 0, 0, 0},
    {11, 604, "Cobrança Simples", "1", "1", "", 0, 0, 0},
    {12, 633, "Cobrança Simples", "9", "9", "", 0, 0, 0},
    {13, 707, "Cobrança Simples", "1", "1", "", 0, 1, 0},
    {14, 246, "Cobrança Simples", "1", "1", "", 0, 0, 0},
    {15, 637, "Cobrança Simples", "1", "1", "", 0, 0, 0},
    {16, 229, "Cobrança Simples", "9", "9", "", 0, 0, 0},
    {17, 21, "Cobrança Simples", "1", "1", "", 0, 0, 0},
    {18, 320, "Cobrança Simples", "09", "09", "", 0, 1, 0},
    {19, 611, "Cobrança Simples", "9", "9", "", 0, 0, 0},
    {20, 399, "Cobrança Simples", "1", "1", "", 0, 0, 0},
    {21, 745, "Cobrança Simples", "1", "1", "", 0, 1, 0},
    {22, 4, "Cobrança Simples", "4", "4", "", 0, 0, 0},
};
// Charging kind of each account: (kind, account, carteira).
const int kEspecies[][3] = {
    {1, 1, 1},    {2, 2, 2},    {3, 3, 3},    {4, 4, 4},    {5, 5, 5},    {6, 6, 6},   {7, 7, 7},
    {8, 9, 1},    {9, 10, 9},   {10, 11, 10}, {11, 12, 11}, {12, 13, 12}, {13, 14, 9}, {14, 15, 13},
    {15, 16, 2},  {16, 17, 14}, {17, 18, 15}, {18, 19, 16}, {19, 20, 3},  {20, 21, 1}, {21, 22, 17},
    {22, 23, 18}, {23, 24, 19}, {24, 25, 20}, {25, 26, 21}, {26, 27, 22}};

// Codes below 50 are movements sent in a remittance (geraRemessa 1). Codes 50 and above are
// occurrences read from a return. The last field fills OCORRENCIA_PLUGBOLETO.
struct Instrucao {
    int codigo;
    const char* descricao;
    const char* complemento;
    int geraRemessa;
    const char* plugBoleto;
};
const Instrucao kInstrucoes[] = {
    {1, "Entrada de Título", "", 1, ""},
    {2, "Pedido de Baixa", "", 1, ""},
    {4, "Concessão de Abatimento", "N", 1, ""},
    {6, "Alteração de Vencimento", "D", 1, ""},
    {9, "Protestar", "", 1, ""},
    {18, "Sustar Protesto", "", 1, ""},
    {50, "Entrada Confirmada", "", 0, "2"},
    {51, "Entrada Rejeitada", "", 0, "3"},
    {52, "Liquidação", "", 0, "6"},
    {53, "Liquidação em Cartório", "", 0, "15"},
    {54, "Baixa", "", 0, "9"},
    {55, "Abatimento Concedido", "", 0, "12"},
    {56, "Vencimento Alterado", "", 0, "14"},
    {57, "Instrução Rejeitada", "", 0, "32"},
    {58, "Débito de Tarifas", "", 0, "28"},
    {59, "Liquidação após Baixa", "", 0, "17"},
};

// Occurrence codes of the banks (CNAB 400): (bank code, internal instruction, settles the title).
struct Ocorrencia {
    int codigoBanco, instrucao, liquida;
};
// The same bank code appears once in each group, mapped to two instructions. For example, code 2
// maps to instruction 2 and to 50, and code 9 maps to 9 and to 54.
const Ocorrencia kOcorrenciasComuns[] = {
    {1, 1, 0},   {2, 2, 0},   {4, 4, 0},   {6, 6, 0},   {9, 9, 0},   {18, 18, 0}, // remittance movements
    {2, 50, 0},  {3, 51, 0},  {6, 52, 1},  {9, 54, 0},  {10, 54, 0}, {12, 55, 0}, // return occurrences
    {14, 56, 0}, {15, 53, 1}, {17, 59, 1}, {28, 58, 0}, {32, 57, 0},
};
// Banco do Brasil settles by account and by balance too; Itaú settles in notary's office with 08.
const std::pair<int, Ocorrencia> kOcorrenciasProprias[] = {
    {1, {5, 52, 1}}, {1, {7, 52, 1}}, {1, {8, 52, 1}}, {341, {8, 53, 1}}, {341, {10, 54, 0}},
};

// --- Generated rows -----------------------------------------------------------------------------

const char* const kNomes[] = {"José",   "João",    "Conceição", "Antônio", "Lúcia", "Márcia",
                              "Cássio", "Inês",    "Sebastião", "Luíza",   "Júlio", "Ângela",
                              "Moisés", "Vitória", "Otávio",    "Célia"};
const char* const kSobrenomes[] = {"Gonçalves", "Araújo",    "Simões", "Brandão", "Conceição", "Magalhães",
                                   "Falcão",    "Guimarães", "Leitão", "Romão",   "Estêvão",   "Assunção"};
const char* const kRamos[] = {"Comércio de Alimentos",
                              "Padaria e Confeitaria",
                              "Açougue e Mercearia",
                              "Materiais de Construção",
                              "Farmácia",
                              "Calçados",
                              "Papelaria",
                              "Ótica"};
const char* const kLugares[] = {"São João", "Três Irmãos", "Nossa Senhora Aparecida", "Bom Jesus",
                                "Paraíso",  "Santa Luzia", "Estrela d'Água",          "Jardim Botânico"};
// cep holds only a five-digit prefix; gerarClientes appends three random digits.
struct Cidade {
    const char *cidade, *uf, *cep;
};
const Cidade kCidades[] = {{"São Paulo", "SP", "01310"},      {"Florianópolis", "SC", "88010"},
                           {"Goiânia", "GO", "74003"},        {"Belém", "PA", "66010"},
                           {"Ribeirão Preto", "SP", "14010"}, {"Maceió", "AL", "57020"},
                           {"Curitiba", "PR", "80010"},       {"Vitória", "ES", "29010"}};
const char* const kRuas[] = {"Rua das Acácias",       "Avenida Paulista",       "Rua Conceição",
                             "Travessa São Benedito", "Avenida Getúlio Vargas", "Rua Padre Anchieta",
                             "Alameda dos Ipês"};

// Check digits of CPF and CNPJ, so generated documents pass validation.
QString comDigitosCpfCnpj(QString base, std::initializer_list<int> pesos1,
                          std::initializer_list<int> pesos2) {
    // Computes two mod-11 check digits. The second pass also weighs the digit just appended, which
    // is why pesos2 is one weight longer. A remainder below 2 gives 0; otherwise the digit is 11
    // minus the remainder. For example, for CPF base 111444777, the first sum is 162, remainder 8,
    // digit 3; the second sum is 204, remainder 6, digit 5; the result is 11144477735.
    for (const auto& pesos : {pesos1, pesos2}) {
        int soma = 0, i = 0;
        for (int p : pesos) soma += (base[i++].unicode() - '0') * p;
        const int r = soma % 11;
        base += QString::number(r < 2 ? 0 : 11 - r);
    }
    return base;
}
// Takes 12 digits and returns 14.
QString cnpj(const QString& base12) {
    return comDigitosCpfCnpj(base12, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2},
                             {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2});
}
// Takes 9 digits and returns 11.
QString cpf(const QString& base9) {
    return comDigitosCpfCnpj(base9, {10, 9, 8, 7, 6, 5, 4, 3, 2}, {11, 10, 9, 8, 7, 6, 5, 4, 3, 2});
}

// Every company has company 1 as its parent and is also added to the permitted companies.
void empresas(Conexao& c) {
    for (const Empresa& e : kEmpresas) {
        inserir(c, "NORVA_FIS.EMPRESA",
                {{"CODIGO_EMPRESA", e.codigo},
                 {"RAZAO_SOCIAL", e.razao},
                 {"NOME_FANTASIA", e.fantasia},
                 {"TIPO_PESSOA", "J"},
                 {"CNPJ_CPF", cnpj(e.cnpjBase)},
                 {"LOGRADOURO", e.logradouro},
                 {"NUMERO", e.numero},
                 {"BAIRRO", e.bairro},
                 {"CIDADE", e.cidade},
                 {"UF", e.uf},
                 {"CEP", e.cep},
                 {"CODIGO_EMPRESA_MAE", 1}});
        inserir(c, "NORVA.EMPRESAS_PERMITIDAS", {{"CODIGO_EMPRESA", e.codigo}});
    }
    for (const auto& [empresa, filial] : kFiliais)
        inserir(c, "NORVA_FIS.FILIAL", {{"CODIGO_EMPRESA", empresa}, {"CODIGO_EMPRESA_FILIAL", filial}});
}

// Rows go in an order where each table uses codes inserted before it: banks, then agencies,
// accounts, carteiras, charging kinds and return rules.
void bancos(Conexao& c) {
    for (const Banco& b : kBancos)
        inserir(c, "NORVA_FIN.BANCO",
                {{"CODIGO_BANCO", b.codigo},
                 {"NOME", b.nome},
                 {"REMESSA_COBRANCA_ELETRONICA", QStringLiteral("ex_gera_remessa_cobranca_") + b.escritor},
                 {"RETORNO_COBRANCA_ELETRONICA", QStringLiteral("ex_importa_retorno_cobranca_") + b.leitor},
                 {"PREFIXO_REMESSA", b.prefixo},
                 {"EXTENSAO_REMESSA", "REM"},
                 {"PREFIXO_RETORNO", b.prefixo},
                 {"EXTENSAO_RETORNO", b.extensao},
                 {"DENSIDADE_GRAVACAO", "01600"},
                 {"VERSAO_LEIAUTE_ARQUIVO", b.versaoArquivo},
                 {"VERSAO_LEIAUTE_LOTE", b.versaoLote}});
    // The bill message is set afterwards, and only for the two banks listed.
    for (const auto& [banco, texto] : kObservacoesBoleto) {
        Consulta q(c, "UPDATE NORVA_FIN.BANCO SET OBSERVACAO_BOLETO = :texto WHERE CODIGO_BANCO = :banco");
        q.bind("texto", QString::fromUtf8(texto)).bind("banco", banco).exec();
    }
    // An agency's CNPJ is its two-digit seq after a fixed ten-digit prefix, plus check digits. For
    // example, seq 7 gives base 607469480007.
    for (const Agencia& a : kAgencias)
        inserir(c, "NORVA_FIN.AGENCIA",
                {{"SEQUENCIAL_AGENCIA", a.seq},
                 {"CODIGO_BANCO", a.banco},
                 {"CODIGO_AGENCIA", a.codigo},
                 {"DIGITO", a.digito},
                 {"NOME", a.nome},
                 {"CNPJ", cnpj(QStringLiteral("6074694800%1").arg(a.seq, 2, 10, QChar('0')))},
                 {"CIDADE", a.cidade},
                 {"UF", a.uf}});
    // Only account 2 dates the settlement with "C", and only account 9 carries a guarantor. Every
    // other account has the guarantor fields NULL.
    for (const Conta& k : kContas) {
        const Empresa& e = kEmpresas[k.empresa - 1];
        inserir(c, "NORVA_FIN.CONTA_CORRENTE",
                {{"SEQUENCIAL_CONTA_CORRENTE", k.seq},
                 {"SEQUENCIAL_AGENCIA", k.agencia},
                 {"CODIGO_EMPRESA", k.empresa},
                 {"NUMERO_CONTA", k.numero},
                 {"DIGITO", k.digito},
                 {"NOME", k.nome},
                 {"ATIVA", "S"},
                 {"LAYOUT_REMESSA", k.layout},
                 {"LAYOUT_RETORNO", k.layout},
                 {"REMESSA_COBRANCA_ELETRONICA", *k.escritor ? QVariant(k.escritor) : nulo()},
                 {"TIPO_REMESSA", k.tipoRemessa},
                 {"UTILIZA_COBREBEMX", 0},
                 {"RETORNO_COBRANCA_ELETRONICA", *k.leitor ? QVariant(k.leitor) : nulo()},
                 {"PREFIXO_RETORNO", *k.prefixo ? QVariant(k.prefixo) : nulo()},
                 {"EXTENSAO_RETORNO", *k.extensao ? QVariant(k.extensao) : nulo()},
                 {"VALIDA_PREFIXO_EXT_RETORNO", k.validaNome},
                 {"VALOR_LIQUIDAR_RETORNO", k.valorLiquidar},
                 {"RETORNO_DATA_BAIXA_TITULO", k.seq == 2 ? "C" : "M"},
                 {"SEQ_CONTA_CREDITO", k.contaCredito ? QVariant(k.contaCredito) : nulo()},
                 {"COBRANCA_CAUCIONADA", 0},
                 {"CODIGO_EMPRESA_BANCO", k.codigoEmpresaBanco ? QVariant(k.codigoEmpresaBanco) : nulo()},
                 {"IDENTIFICACAO_EMPRESA_COBRANCA", *k.identificacao ? QVariant(k.identificacao) : nulo()},
                 {"CODIGO_CEDENTE", *k.cedente ? QVariant(k.cedente) : nulo()},
                 {"DIGITO_CEDENTE", *k.cedente ? QVariant("0") : nulo()},
                 {"POSTO_AGENCIA", *k.posto ? QVariant(k.posto) : nulo()},
                 {"TIPO_CNPJ_REMESSA", 0},
                 {"DIAS_RECEB_APOS_VENCIMENTO", 30},
                 {"ACEITE_COBRANCA", "N"},
                 {"IMPRIME_SACADOR_AVALISTA", k.seq == 9 ? 1 : 0},
                 {"SACADOR_AVALISTA", k.seq == 9 ? QVariant("Fomento Mercantil Guaraná Ltda") : nulo()},
                 {"CPF_CNPJ_AVALISTA", k.seq == 9 ? QVariant(cnpj("112223330001")) : nulo()},
                 {"TIPO_PESSOA_AVALISTA", k.seq == 9 ? QVariant("J") : nulo()},
                 {"NOME_BENEFICIARIO", e.razao},
                 {"NOME_EMPRESA_MAE", kEmpresas[0].razao},
                 {"ULTIMA_REMESSA", 0},
                 {"ULTIMO_NOSSO_NUMERO", 0}});
    }
    for (const Carteira& k : kCarteiras)
        inserir(c, "NORVA_FIN.CARTEIRA",
                {{"CODIGO_CARTEIRA", k.codigo},
                 {"CODIGO_BANCO", k.banco},
                 {"DESCRICAO", k.descricao},
                 {"CARTEIRA_IMPRESSAO", k.impressao},
                 {"CARTEIRA_REMESSA", *k.remessa ? QVariant(k.remessa) : nulo()},
                 {"VARIACAO", *k.variacao ? QVariant(k.variacao) : nulo()},
                 {"TIPO_COBRANCA", k.tipoCobranca},
                 {"IMPRIME_BOLETO", k.imprimeBoleto},
                 {"ESPECIE_BOLETO", especieBoleto(k.banco)},
                 {"INSTRUCAO_1", "00"},
                 {"INSTRUCAO_2", "00"},
                 {"DIAS_PROTESTO", k.diasProtesto ? QVariant(k.diasProtesto) : nulo()},
                 {"DIAS_DEVOLUCAO", 60}});
    // A kind's bank is found through its account's agency. For example, kind 8 uses account 9,
    // agency 9, bank 237.
    for (const auto& e : kEspecies) {
        const Conta& k = kContas[e[1] - 1];
        inserir(c, "NORVA_FIN.ESPECIE_COBRANCA",
                {{"ID_ESPECIE_COBRANCA", e[0]},
                 {"DESCRICAO", QStringLiteral("Boleto ") + k.nome},
                 {"CODIGO_BANCO", kAgencias[k.agencia - 1].banco},
                 {"CODIGO_CARTEIRA", e[2]},
                 {"SEQUENCIAL_CONTA_CORRENTE", e[1]},
                 {"COBRANCA_REGISTRADA", 1}});
    }
    // Account rules of returns: Bradesco's carteira 9 settles in the movement account; Sicoob has a
    // rule for every carteira.
    inserir(c, "NORVA_FIN.CONTA_CORRENTE_RETORNO",
            {{"ID_CONTA_CORRENTE_RETORNO", 1},
             {"SEQUENCIAL_CONTA_CORRENTE", 1},
             {"CARTEIRA_BANCO", 9},
             {"SEQUENCIAL_CONTA_LIQUIDACAO", 8},
             {"CODIGO_HISTORICO_BANCARIO", 1},
             {"CODIGO_TIPO_BAIXA", 1},
             {"CODIGO_CARTEIRA", 1}});
    // This rule has no bank carteira, so it matches any carteira the bank returns. The SQLite
    // return routine orders such rules after a carteira-specific one, so this rule is only a
    // fallback. With no liquidation account, the routine yields NULL for that column.
    inserir(c, "NORVA_FIN.CONTA_CORRENTE_RETORNO",
            {{"ID_CONTA_CORRENTE_RETORNO", 2},
             {"SEQUENCIAL_CONTA_CORRENTE", 7},
             {"CARTEIRA_BANCO", nulo()},
             {"SEQUENCIAL_CONTA_LIQUIDACAO", nulo()},
             {"CODIGO_HISTORICO_BANCARIO", 3},
             {"CODIGO_TIPO_BAIXA", 1},
             {"CODIGO_CARTEIRA", nulo()}});
}

void instrucoes(Conexao& c) {
    for (const Instrucao& i : kInstrucoes)
        inserir(c, "NORVA_FIN.INSTRUCAO_COBRANCA",
                {{"CODIGO_INSTRUCAO_COBRANCA", i.codigo},
                 {"DESCRICAO", i.descricao},
                 {"TIPO_COMPLEMENTO", *i.complemento ? QVariant(i.complemento) : nulo()},
                 {"GERA_REMESSA", i.geraRemessa},
                 {"OCORRENCIA_PLUGBOLETO", *i.plugBoleto ? QVariant(i.plugBoleto) : nulo()}});
    // The ids run from 1 across all mappings. With 21 banks times 17 common occurrences plus 5
    // bank-specific ones, the last id is 362.
    int id = 0;
    // Only instruction 54 returns the title to the charging carteira.
    auto mapear = [&](int banco, const Ocorrencia& o) {
        inserir(c, "NORVA_FIN.INSTRUCAO_BANCO",
                {{"ID_INSTRUCAO_BANCO", ++id},
                 {"CODIGO_INSTRUCAO_COBRANCA", o.instrucao},
                 {"CODIGO_BANCO", banco},
                 {"CODIGO_INSTRUCAO", o.codigoBanco},
                 {"LIQUIDA_TITULO", o.liquida},
                 {"RETORNA_TIT_CARTEIRA_COBRANCA", o.instrucao == 54 ? 1 : 0},
                 {"TIPO_COBRANCA1", nulo()},
                 {"TIPO_COBRANCA2", nulo()},
                 {"NAO_GERA_REMESSA", 0}});
    };
    for (const Banco& b : kBancos)
        for (const Ocorrencia& o : kOcorrenciasComuns) mapear(b.codigo, o);
    for (const auto& [banco, o] : kOcorrenciasProprias) mapear(banco, o);
    // Receives the last id inserted.
    ajustarSequencia(c, "NORVA_FIN.SQ_INSTRUCAO_BANCO", id);
}

// Tipo baixa 1 and historicos 1 and 3 are the codes the return rules and parameters above refer
// to. Factoring 1 is reused by the bordero in gerarTitulos.
void parametros(Conexao& c) {
    inserir(c, "NORVA_FIN.TIPO_BAIXA",
            {{"CODIGO_TIPO_BAIXA", 1}, {"DESCRICAO", "Recebimento Bancário"}, {"TIPO", "B"}});
    inserir(c, "NORVA_FIN.TIPO_BAIXA",
            {{"CODIGO_TIPO_BAIXA", 2}, {"DESCRICAO", "Desconto de Duplicatas"}, {"TIPO", "N"}});
    inserir(c, "NORVA_FIN.TIPO_BAIXA",
            {{"CODIGO_TIPO_BAIXA", 3}, {"DESCRICAO", "Cessão a Factoring"}, {"TIPO", "N"}});
    inserir(c, "NORVA_FIN.HISTORICO_BANCARIO",
            {{"CODIGO_HISTORICO_BANCARIO", 1},
             {"DESCRICAO", "Recebimento de Títulos"},
             {"CODIGO_ESPECIE_MOVIMENTO", "CRE"},
             {"NATUREZA", "C"}});
    inserir(c, "NORVA_FIN.HISTORICO_BANCARIO",
            {{"CODIGO_HISTORICO_BANCARIO", 2},
             {"DESCRICAO", "Tarifa Bancária"},
             {"CODIGO_ESPECIE_MOVIMENTO", "DEB"},
             {"NATUREZA", "D"}});
    inserir(c, "NORVA_FIN.HISTORICO_BANCARIO",
            {{"CODIGO_HISTORICO_BANCARIO", 3},
             {"DESCRICAO", "Crédito de Cobrança Cooperativa"},
             {"CODIGO_ESPECIE_MOVIMENTO", "CRC"},
             {"NATUREZA", "C"}});
    // Company 1 grants discounts as partial settlements; company 2 turns them into rebate instructions
    // and holds surcharges on titles not yet due.
    inserir(c, "NORVA_FIN.PARAMETROS",
            {{"ID_PARAMETRO", 1},
             {"CODIGO_EMPRESA", 1},
             {"DIRETORIO_RETORNO", nulo()},
             {"DIRETORIO_REMESSA", nulo()},
             {"BANCO_PADRAO", 237},
             {"TIPO_DESCONTO_COBRANCA", "P"},
             {"TIPO_ACRESCIMO_COBRANCA", "A"},
             {"INSTRUCAO_ABATIMENTO_COBRANCA", 4},
             {"TIPO_BAIXA_DESCONTO_DUPLICATA", 2},
             {"CODIGO_HISTORICO", 1},
             {"CODIGO_TIPO_BAIXA", 1},
             {"REC_ACRESCIMO1", 3101},
             {"REC_DESCONTO1", 4101}});
    inserir(c, "NORVA_FIN.PARAMETROS",
            {{"ID_PARAMETRO", 2},
             {"CODIGO_EMPRESA", 2},
             {"DIRETORIO_RETORNO", nulo()},
             {"DIRETORIO_REMESSA", nulo()},
             {"BANCO_PADRAO", 33},
             {"TIPO_DESCONTO_COBRANCA", "I"},
             {"TIPO_ACRESCIMO_COBRANCA", "N"},
             {"INSTRUCAO_ABATIMENTO_COBRANCA", 4},
             {"TIPO_BAIXA_DESCONTO_DUPLICATA", 2},
             {"CODIGO_HISTORICO", 1},
             {"CODIGO_TIPO_BAIXA", 1},
             {"REC_ACRESCIMO1", 3102},
             {"REC_DESCONTO1", 4102}});
    inserir(c, "NORVA_FIN.FACTORING",
            {{"CODIGO_FACTORING", 1},
             {"RAZAO_SOCIAL", "Fomento Mercantil Guaraná Ltda"},
             {"CNPJ", cnpj("112223330001")}});
    inserir(c, "NORVA_FIN.DESCONTO_DUPLICATA_FACTORING",
            {{"ID_DESCONTO_DUPLICATA_FACTORING", 1},
             {"ID_PARAMETRO", 1},
             {"CODIGO_FACTORING", 1},
             {"TIPO_BAIXA", 3}});
    // Each sequence gets the highest id inserted in its table: 2 parameters, 1 factoring link, 2
    // rules, 27 accounts and 22 agencies.
    ajustarSequencia(c, "NORVA_FIN.SQ_PARAMETROS", 2);
    ajustarSequencia(c, "NORVA_FIN.SQ_DESCONTO_DUPLICATA_FACTORING", 1);
    ajustarSequencia(c, "NORVA_FIN.SQ_CONTA_CORRENTE_RETORNO", 2);
    ajustarSequencia(c, "NORVA_FIN.SQ_CONTA_CORRENTE", std::size(kContas));
    ajustarSequencia(c, "NORVA_FIN.SQ_AGENCIA", std::size(kAgencias));
}

// Every random value comes from rnd in a fixed order of calls, so the same seed gives the same
// rows. Adding or moving a draw shifts every value drawn after it.
struct Gerador {
    Conexao& c;
    const OpcoesDemo& demo;
    QRandomGenerator rnd;
    int clientes = 0;

    // Inclusive on both ends, because bounded excludes its upper limit. For example, entre(1, 3)
    // yields 1, 2 or 3.
    int entre(int de, int ate) { return int(rnd.bounded(de, ate + 1)); }
    // Picks one entry uniformly, with the array's size deduced from its type.
    template <typename T, size_t N> const T& um(const T (&lista)[N]) {
        return lista[rnd.bounded(quint32(N))];
    }

    void gerarClientes() {
        // At least 20 clients, and otherwise one per five titles; 2000 titles give 400 clients.
        clientes = qMax(20, demo.titulos / 5);
        int endereco = 0;
        for (int i = 1; i <= clientes; ++i) {
            // Clients whose number is not a multiple of 3, two in three, are companies. Their
            // trade name is the first three words of their name; for a person, it is the first
            // name.
            const bool juridica = i % 3 != 0;
            const QString nome =
                juridica ? QStringLiteral("%1 %2 Ltda").arg(um(kRamos), um(kLugares))
                         : QStringLiteral("%1 %2 %3").arg(um(kNomes), um(kSobrenomes), um(kSobrenomes));
            // A company's base is eight random digits followed by "0001", which is 12 digits with
            // 14 after the check digits. A person gets nine random digits.
            const QString documento =
                juridica
                    ? cnpj(QStringLiteral("%1%2").arg(entre(10000000, 99999999)).arg(1, 4, 10, QChar('0')))
                    : cpf(QString::number(entre(100000000, 999999999)));
            inserir(c, "NORVA_FIN.CLIENTE",
                    {{"CODIGO_CLIENTE", i},
                     {"RAZAO_SOCIAL", nome},
                     {"NOME_FANTAZIA", juridica ? nome.section(' ', 0, 2) : nome.section(' ', 0, 0)},
                     {"TIPO_PESSOA", juridica ? "J" : "F"},
                     {"CPF_CNPJ", documento},
                     {"FONE", QStringLiteral("%1%2").arg(entre(11, 99)).arg(entre(30000000, 39999999))},
                     {"EMAIL", nulo()}});
            // Every client has a main address; one in four bills to another one.
            for (const char* tipo : {"P", "C"}) {
                // Only clients whose number is a multiple of 4 get the second, billing address.
                // Address ids run on across all clients.
                if (*tipo == 'C' && i % 4 != 0) continue;
                const Cidade& cid = um(kCidades);
                inserir(c, "NORVA_FIN.CLIENTE_ENDERECO",
                        {{"ID_CLIENTE_ENDERECO", ++endereco},
                         {"CODIGO_CLIENTE", i},
                         {"TIPO_ENDERECO", tipo},
                         {"LOGRADOURO", um(kRuas)},
                         {"NUMERO", QString::number(entre(1, 4999))},
                         {"COMPLEMENTO", *tipo == 'C' ? QVariant("Sala 2") : nulo()},
                         {"BAIRRO", i % 2 ? "Centro" : "Jardim Ipê"},
                         {"CIDADE", cid.cidade},
                         {"UF", cid.uf},
                         {"CEP", QStringLiteral("%1%2").arg(cid.cep).arg(entre(0, 999), 3, 10, QChar('0'))}});
            }
        }
        // Given the last client number and the last address id.
        ajustarSequencia(c, "NORVA_FIN.SQ_CLIENTE", clientes);
        ajustarSequencia(c, "NORVA_FIN.SQ_CLIENTE_ENDERECO", endereco);
    }

    // The stored bank number: the sequence for most banks, agreement and sequence for Banco do Brasil.
    static QString numeroBanco(int conta, int sequencia) {
        // For example, sequence 3 on account 2 gives "12345670000000003": the agreement plus a
        // ten-digit zero-padded sequence.
        if (conta == 2) return QStringLiteral("1234567%1").arg(sequencia, 10, 10, QChar('0'));
        if (conta == 14) return QStringLiteral("7654321%1").arg(sequencia, 10, 10, QChar('0'));
        // The boleto service's account numbers its bills from a range of its own, so that a number
        // names one title of the installation (the service's answers find titles by the number alone).
        if (conta == 10) return QString::number(900000 + sequencia);
        // Most accounts store the bare sequence, such as "3".
        return QString::number(sequencia);
    }

    // The invoice (four in five) and the order (one in two) of a title, and their relation to it.
    void documentos(int titulo) {
        // For example, title 10 gets only an order, with a relation whose invoice column is NULL.
        // Title 5 gets neither, and so no relation. Numbering invoices as 200000 plus the title
        // matches NOTA_SAIDA on the title itself.
        const bool nota = titulo % 5 != 0, pedido = titulo % 2 == 0;
        if (nota)
            inserir(c, "NORVA_MAT.NOTA_SAIDA",
                    {{"SEQUENCIAL_NOTA_SAIDA", titulo}, {"NOTA_SAIDA", 200000 + titulo}, {"SERIE", "1"}});
        if (pedido)
            inserir(c, "NORVA_VEN.PEDIDO",
                    {{"SEQUENCIAL_PEDIDO", titulo}, {"NUMERO_PEDIDO", 50000 + titulo}});
        if (nota || pedido)
            inserir(c, "NORVA_FIN.RELACIONAMENTO_TITULO_RECEBER",
                    {{"ID_RELACIONAMENTO", titulo},
                     {"SEQUENCIAL_TITULO_RECEBER", titulo},
                     {"SEQUENCIAL_NOTA_SAIDA", nota ? QVariant(titulo) : nulo()},
                     {"SEQUENCIAL_PEDIDO", pedido ? QVariant(titulo) : nulo()}});
    }

    void gerarTitulos() {
        const QDate base = demo.dataBase;
        // Bank-number counters indexed by account seq, from 1 to 27, hence the extra slot. Each
        // counter holds the last number given on that account.
        int nossoNumero[std::size(kContas) + 1] = {};
        int movimento = 0, recebimento = 0, boleto = 0;
        for (int i = 1; i <= demo.titulos; ++i) {
            // Accounts take titles in turn. Title 1 goes to account 1, title 8 to account 9
            // (account 8 issues none), and title 27 back to account 1.
            const int conta = kContasCobranca[(i - 1) % std::size(kContasCobranca)];
            const Conta& k = kContas[conta - 1];
            const int banco = kAgencias[k.agencia - 1].banco;
            // The account's charging kind, or 0 when none lists it.
            const int especie = [&] {
                for (const auto& e : kEspecies)
                    if (e[1] == conta) return e[0];
                return 0;
            }();
            // Issued up to 60 days before the base date, and due 15, 30 or 45 days after issue.
            const QDate emissao = base.addDays(-entre(0, 60));
            const QDate vencimento = emissao.addDays(entre(1, 3) * 15);
            // Values run from 50.00 to 5000.00, in cents.
            const double valor = entre(5000, 500000) / 100.0;
            // The title's kinds follow m, its place in the rotation plus seven times its round, not the
            // title's number: with a number of accounts that shares a factor with 2, 3, 5 or 6 an account
            // would get only one kind (never settled, never a bank number); 7 is prime to all of them.
            const int rodada = int(std::size(kContasCobranca));
            // For example, with 26 accounts, title 1 has m = 1, and title 27 (account 1 again) has
            // m = 1 + 7 = 8. The same account thus meets different kinds in later rounds.
            const int m = (i - 1) % rodada + 1 + 7 * ((i - 1) / rodada);
            const bool desconto = m % 3 == 0;
            const bool juros = m % 2 == 0;
            // Three in ten still have no bank number (".").
            const bool comNumero = m % 10 >= 3;
            // For example, title 6 is "100006/3".
            const QString numeroTitulo = QStringLiteral("%1/%2").arg(100000 + i).arg(i % 4 + 1);
            inserir(c, "NORVA_FIN.TITULO_RECEBER",
                    {{"SEQUENCIAL_TITULO_RECEBER", i},
                     {"NUMERO_TITULO", numeroTitulo},
                     {"CODIGO_EMPRESA", k.empresa},
                     {"CODIGO_EMPRESA_LOCAL", k.empresa},
                     {"CODIGO_CLIENTE", entre(1, clientes)},
                     {"CODIGO_BANCO", banco},
                     {"BANCO_CORRESPONDENTE", nulo()},
                     {"SEQUENCIAL_CONTA_CORRENTE", conta},
                     {"SEQ_CONTA_CORRESPONDENTE", nulo()},
                     {"ID_ESPECIE_COBRANCA", especie},
                     {"DATA_EMISSAO", emissao},
                     {"DATA_VENCIMENTO", vencimento},
                     {"DATA_VENCIMENTO_ORIGINAL", vencimento},
                     {"VALOR", valor},
                     {"DESCONTO", desconto ? QVariant(double(entre(1, 5))) : nulo()},
                     {"DATA_DESCONTO", desconto ? QVariant(vencimento.addDays(-5)) : nulo()},
                     {"MORA_DIARIA", juros ? QVariant(0.033) : nulo()},
                     {"MULTA", juros ? QVariant(2.0) : nulo()},
                     {"ABATIMENTO", nulo()},
                     {"DESPESAS", nulo()},
                     {"DATA_BAIXA", nulo()},
                     {"SEQUENCIAL_BORDERO", i % 25 == 0 ? QVariant(1) : nulo()},
                     {"NUMERO_TITULO_BANCO",
                      comNumero ? numeroBanco(conta, ++nossoNumero[conta]) : QStringLiteral(".")},
                     {"NOSSO_NUMERO_BCOCORRESPONDENTE", nulo()},
                     {"IDENTIFICADOR_TITULO_BANCO", nulo()},
                     {"NOTA_SAIDA", i % 5 ? QVariant(200000 + i) : nulo()},
                     {"SERIE", i % 5 ? QVariant("1") : nulo()},
                     {"CHAVE_ACESSO_NFE", nulo()},
                     {"VALOR_TOTAL_NOTA", i % 5 ? QVariant(valor) : nulo()},
                     {"DATA_EMISSAO_NOTA", i % 5 ? QVariant(emissao) : nulo()},
                     {"OBSERVACAO",
                      i % 7 == 0 ? QVariant("Pedido nº " + QString::number(i) + "\nEntregar na portaria")
                                 : nulo()},
                     {"CODIGO_REPRESENTANTE", i % 4 ? QVariant(1 + i % 5) : nulo()}});
            // Only accounts 4 and 6 get invoice and order rows.
            if (std::find(std::begin(kContasComDocumentos), std::end(kContasComDocumentos), conta) !=
                std::end(kContasComDocumentos))
                documentos(i);
            // One title in six, by m, has a stored bill with its message.
            if (m % 6 == 0)
                inserir(c, "NORVA_FIN.TITULO_RECEBER_BOLETO",
                        {{"ID_TITULO_RECEBER_BOLETO", ++boleto},
                         {"SEQUENCIAL_TITULO_RECEBER", i},
                         {"DATA_CRIACAO", QDateTime(emissao, QTime(9, 0))},
                         {"LINHA_INSTRUCAO_1", "Não receber após 30 dias do vencimento."},
                         {"MENSAGEM_COMPLETA",
                          "Não receber após 30 dias do vencimento. Multa de 2% após o vencimento."}});
            // One in ten is settled, one in twenty partly paid: receipts, so the open value agrees.
            const bool liquidado = m % 10 == 9, parcial = m % 20 == 4;
            if (liquidado || parcial) {
                // A partial payment is half the value, rounded to cents: 123.45 gives
                // qRound(6172.5) = 6173, that is 61.73. The date is the due date if it is already
                // past, and otherwise the day before the base date, so no receipt lies in the
                // future.
                const double pago = liquidado ? valor : qRound(valor * 50) / 100.0;
                const QDate data = vencimento < base ? vencimento : base.addDays(-1);
                // The movement and the receipt share the movement id, which links the receipt to
                // its credit.
                inserir(c, "NORVA_FIN.MOVIMENTO_BANCARIO",
                        {{"SEQUENCIAL_MOVIMENTO_BANCARIO", ++movimento},
                         {"ORIGEM", "R"},
                         {"CODIGO_HISTORICO", 1},
                         {"VALOR", pago},
                         {"SEQUENCIAL_CONTA_CORRENTE", conta},
                         {"DATA", data},
                         {"DOCUMENTO", numeroTitulo},
                         {"CODIGO_ESPECIE_MOVIMENTO", "CRE"},
                         {"CODIGO_EMPRESA", k.empresa}});
                inserir(c, "NORVA_FIN.RECEBIMENTO_TITULO",
                        {{"ID_RECEBIMENTO_TITULO", ++recebimento},
                         {"SEQUENCIAL_TITULO_RECEBER", i},
                         {"SEQUENCIAL_MOVIMENTO_BANCARIO", movimento},
                         {"CODIGO_TIPO_BAIXA", 1},
                         {"DATA", data},
                         {"VALOR_BRUTO", pago},
                         {"VALOR_LIQUIDO", pago},
                         {"ACRESCIMO1", 0.0},
                         {"CONTA_ACRESCIMO1", nulo()},
                         {"DESCONTO1", 0.0},
                         {"CONTA_DESCONTO1", nulo()},
                         {"USUARIO", "DEMO"}});
            }
        }
        // Stores each account's last bank number. Accounts that issued none, such as the movement
        // account, get 0.
        for (const Conta& k : kContas) {
            Consulta q(c, "UPDATE NORVA_FIN.CONTA_CORRENTE SET ULTIMO_NOSSO_NUMERO = :ultimo"
                          " WHERE SEQUENCIAL_CONTA_CORRENTE = :conta");
            q.bind("ultimo", nossoNumero[k.seq]).bind("conta", k.seq).exec();
        }
        // Bordero 1 is the one titles whose number is a multiple of 25 were given.
        inserir(c, "NORVA_FIN.BORDERO",
                {{"SEQUENCIAL_BORDERO", 1},
                 {"CODIGO_FACTORING", 1},
                 {"CODIGO_EMPRESA", 1},
                 {"CODIGO_BANCO", 237},
                 {"DATA", base.addDays(-20)}});
        ajustarSequencia(c, "NORVA_FIN.SQ_BORDERO", 1);
        // Each sequence gets the count or last id its table reached.
        ajustarSequencia(c, "NORVA_FIN.SQ_TITULO_RECEBER", demo.titulos);
        ajustarSequencia(c, "NORVA_FIN.SQ_TITULO_RECEBER_BOLETO", boleto);
        ajustarSequencia(c, "NORVA_FIN.SQ_MOVIMENTO_BANCARIO", movimento);
        ajustarSequencia(c, "NORVA_FIN.SQ_RECEB_TITULO", recebimento);
    }

    // One remittance per Bradesco and Banco do Brasil account of company 1: entries of their open titles
    // with a bank number, a rebate, a due-date change, and one instruction still waiting for approval.
    void gerarRemessas() {
        int instrucao = 0;
        const int contas[] = {1, 2};
        // Remittance r + 1 goes to account 1, then to account 2, each numbered 1.
        for (int r = 0; r < 2; ++r) {
            const int conta = contas[r];
            const int banco = kAgencias[kContas[conta - 1].agencia - 1].banco;
            inserir(c, "NORVA_FIN.REMESSA",
                    {{"SEQUENCIAL_REMESSA", r + 1},
                     {"CODIGO_EMPRESA", 1},
                     {"CODIGO_BANCO", banco},
                     {"SEQUENCIAL_CONTA_CORRENTE", conta},
                     {"NUMERO_REMESSA", 1},
                     {"DATA", QDateTime(demo.dataBase, QTime(8, 30))},
                     {"NOME_ARQUIVO", nulo()},
                     {"SITUACAO", "A"},
                     {"EXCLUIDO", 0}});
            // Takes up to eight of the lowest-numbered open titles that have a bank number.
            Consulta q(c, "SELECT SEQUENCIAL_TITULO_RECEBER, DATA_VENCIMENTO FROM NORVA_FIN.TITULO_RECEBER"
                          " WHERE SEQUENCIAL_CONTA_CORRENTE = :conta AND DATA_BAIXA IS NULL"
                          " AND NUMERO_TITULO_BANCO <> '.' ORDER BY SEQUENCIAL_TITULO_RECEBER LIMIT 8");
            q.bind("conta", conta).exec();
            std::vector<std::pair<int, QDate>> titulos;
            while (q.next()) titulos.emplace_back(q.valor(0).toInt(), paraData(q.valor(1)));
            int linha = 0;
            // Approved instructions get consecutive line numbers within their remittance, because
            // linha restarts for each account. The pending one has no line. Instruction ids run on
            // across both remittances.
            auto instruir = [&](int titulo, int codigo, int aprovada, QVariant valor, QVariant vencimento) {
                inserir(c, "NORVA_FIN.INSTRUCAO_TITULO",
                        {{"SEQUENCIAL_INSTRUCAO_RECEBER", ++instrucao},
                         {"DATA", QDateTime(demo.dataBase, QTime(8, 0))},
                         {"USUARIO", 1},
                         {"CODIGO_INSTRUCAO_COBRANCA", codigo},
                         {"SEQUENCIAL_TITULO_RECEBER", titulo},
                         {"SEQUENCIAL_RETORNO", nulo()},
                         {"SEQUENCIAL_REMESSA", r + 1},
                         {"SEQUENCIAL_LINHA", aprovada ? QVariant(++linha) : nulo()},
                         {"APROVADA", aprovada},
                         {"ENVIADA", 0},
                         {"VALOR", valor},
                         {"DATA_VENCIMENTO_NOVA", vencimento},
                         {"COMPLEMENTO", nulo()},
                         {"OBSERVACAO", nulo()}});
            };
            // Positions 0 to 4 are entries, 5 a rebate of 10.0, 6 a due date moved 15 days later,
            // and 7 an unapproved write-off. An account with fewer than eight titles gets only the
            // first kinds.
            for (size_t t = 0; t < titulos.size(); ++t) {
                if (t < 5)
                    instruir(titulos[t].first, 1, 1, nulo(), nulo());
                else if (t == 5)
                    instruir(titulos[t].first, 4, 1, 10.0, nulo());
                else if (t == 6)
                    instruir(titulos[t].first, 6, 1, nulo(), titulos[t].second.addDays(15));
                else
                    instruir(titulos[t].first, 2, 0, nulo(), nulo());
            }
            // Records that remittance 1 has been issued on the account.
            Consulta u(c, "UPDATE NORVA_FIN.CONTA_CORRENTE SET ULTIMA_REMESSA = 1 WHERE "
                          "SEQUENCIAL_CONTA_CORRENTE = :conta");
            u.bind("conta", conta).exec();
        }
        ajustarSequencia(c, "NORVA_FIN.SQ_REMESSA", 2);
        ajustarSequencia(c, "NORVA_FIN.SQ_INSTRUCAO_TITULO", instrucao);
    }
};

} // namespace

// All rows go in one transaction. Any exception rolls it back and is rethrown to the caller.
void gerarDemo(Conexao& c, const OpcoesDemo& demo) {
    c.iniciarTransacao();
    try {
        empresas(c);
        bancos(c);
        instrucoes(c);
        parametros(c);
        // The generator starts from demo.semente after the fixed rows, because clients, titles and
        // remittances use their codes.
        Gerador g{c, demo, QRandomGenerator(demo.semente)};
        g.gerarClientes();
        g.gerarTitulos();
        // Runs after gerarTitulos, since it selects the titles it inserted.
        g.gerarRemessas();
        c.commit();
    } catch (...) {
        c.rollback();
        throw;
    }
}

} // namespace cobranca::db
