#pragma once
// The CNAB 400 return readers: one engine, and each reader a row of data. A reader's layout is a field map
// (from, to, conversion, column) plus the few named rules that really differ between layouts (where the
// credit date comes from, how the paid value is made, which occurrences settle, what happens after a row
// is posted); how its reasons are read comes with its name from the reason tables; its identity (export name,
// bank codes, wordings, layout indexes, detail record types) is its row of the reader catalogue.
//
// Reading is split in two: interpretarLinha turns a line into values without touching the database (the
// part the fuzz target drives), and lerArquivo stages those values through the frame's operations.
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace cobranca {
class TF_ArquivoRetornoDetalhe;
}

namespace cobranca::retorno {

struct LeituraMotivo;
struct LinhaDetalhe;
struct DescritorCnab240;

// 1-based inclusive positions; an absent field is {0, 0}.
struct Faixa {
    int de = 0;
    int ate = 0;
    bool existe() const { return de > 0; }
};

enum class Conversao {
    Texto,    // trimmed
    Numero,   // a number in the system's text-to-number conversion; 0 when it is not one
    Dinheiro, // cents, digits only
    Data,     // DDMMYY; "000000" or blank is no date
    Data8,    // DDMMYYYY (CNAB 240); "00000000" or blank is no date
    // The number the field holds, written exactly as its digits (leading zeros dropped; "0" when it is not
    // a number): a 20-digit identification does not fit a double.
    NumeroExato,
    // YYYYMMDD (Sicredi's credit date); zeros or blank is no date.
    DataAAAAMMDD,
};

// Where a field of the line goes. The first group only feeds the locators; the others are staged (the
// staging column of each is in the engine's column table).
enum class Coluna {
    ChaveTitulo,   // the title key the remittance wrote
    ChaveConta,    // the account key the remittance wrote
    NumeroConta,   // the account number
    Identificacao, // the company's identification at the bank
    // A second place of the bank's number, searched when the first finds no title (and then staged).
    NossoNumeroAlternativo,
    SEU_NUMERO,
    NOSSO_NUMERO,
    CODIGO_OCORRENCIA,
    DATA_MOVIMENTO,
    DATA_CREDITO, // the credit field, as the credit-date rule takes it
    VALOR_DESPESA,
    VALOR_DESCONTO,
    VALOR_PAGO, // the paid field, as the paid-value rule takes it
    LINHA,
    TIPO_COBRANCA1,
    TIPO_COBRANCA2,
    CARTEIRA_BANCO, // the bank's carteira, also given to the account locator
    // Staged as read, nothing else depends on them.
    CODIGO_EMPRESA_BANCO,
    IDENTIFICACAO_EMPRESA,
    NOSSO_NUMERO_CORRESPONDENTE,
    NUMERO_TITULO,
    VALOR_ENCARGOS,
    // A factoring company's own title identifier: staged as IDENTIFICADOR_TITULO_BANCO, and its number
    // locates the title when the reader locates by it.
    IDENTIFICADOR_TITULO_BANCO,
};

// One entry of a layout's field map. Two money entries on one column add up.
struct Campo {
    int de;
    int ate;
    Conversao conversao;
    Coluna coluna;
};

// Where the credit date comes from.
enum class RegraCredito {
    // The credit field (the occurrence date for a caucionada account); a blank one takes the header date.
    Bradesco,
    // The credit field; a caucionada account takes the occurrence date, else the header date.
    BancoDoBrasil,
    // The credit field and nothing else.
    Campo,
    // The movement date (the occurrence's own date).
    Movimento,
    // The movement date on a settling occurrence (06, 07, 08) only; no credit date on any other.
    MovimentoNaLiquidacao,
    // The credit field; "000000" there or a caucionada account takes the occurrence date; a blank one
    // the header date.
    MovimentoSeZerado,
};

enum class RegraPago {
    Campo,       // the paid field
    ComDespesas, // the paid field plus the fees, when there are fees
};

// The account of the whole file, read from its header or trailer in a first pass over the file before
// anything is staged (Caixa and Sicredi details carry no account of the company's own). Every detail is
// located with that account number; the last such line of the file counts, 0 when there is none.
struct ContaDoArquivo {
    QChar registro; // the record type that carries it: '0' header, '9' trailer
    Faixa numero;
    // The file's account is checked against the window's (a different one is asked about, and "no"
    // cancels the import), the title search is restricted to it, and details pass "0" as identification.
    bool confirma = false;
};

struct DescritorLeitor {
    // From the reader's catalogue row.
    QString exportacao; // the export name, as the host stores it
    // Bank codes: name rule (also the settling lookup and the header), title locator, account locator.
    int bancoNome = 0, bancoTitulo = 0, bancoConta = 0;
    QString designacaoNome;   // ends "Nome do arquivo fora do padrão para "
    QString designacaoLayout; // ends "Layout \"CNAB240\" não disponível para "
    std::vector<int> layoutsLidos;
    QString tiposDetalhe; // the record types staged, one character each
    // The bank codes are the return's own (CODIGO_BANCO of the register row being imported): a reader for
    // the banks served through a correspondent.
    bool bancoDoRegistro = false;

    // The layout.
    std::vector<Campo> campos;
    Faixa dataCabecalho; // of the "02" header line
    RegraCredito regraCredito = RegraCredito::Bradesco;
    RegraPago regraPago = RegraPago::Campo;
    // How the reason field becomes MOTIVO_REJEICAO (the readings of the reader's reason tables).
    std::span<const LeituraMotivo> motivos;
    bool copiaDataOperacao = false; // DATA_OPERACAO receives the movement date
    // With copiaDataOperacao, a line without a movement date gets the zero date-time (30/12/1899) instead
    // of null: the bank's program wrote the date as a date-time value, and processing reads it as no date.
    bool dataOperacaoZeroSemMovimento = false;
    // Settling occurrences: the host's instruction table with the name-rule bank, else the listed codes.
    std::vector<int> ocorrenciasQueLiquidam;
    // After the post, a row of the return's error log for the lines of this occurrence whose reason text
    // starts so (the Itaú instruction rejected on a title the bank does not know); its failure leaves the
    // row staged.
    struct ErroAposGravar {
        int ocorrencia;
        QString inicioMotivo;
        QString mensagem;
    };
    std::optional<ErroAposGravar> erroAposGravar;
    // The layout items this reader reads as CNAB 240 and how (leitor_cnab240.h); null when it reads none.
    const DescritorCnab240* cnab240 = nullptr;
    // Optional first pass for the file's account (see ContaDoArquivo).
    std::optional<ContaDoArquivo> contaDoArquivo;
    // The title key field holds the document number the remittance wrote (NUMERO_TITULO), not a key: a
    // title found by it counts only when its number is that one, else the nosso número searches decide.
    bool chaveConfereNumeroTitulo = false;
    // A title found by the second place of the bank's number keeps the first place staged (Sicredi).
    bool mantemNossoNumero = false;
    // How the title is found: the title locator, the title key itself (the layout carries the title's own
    // key), or the factoring company's identifier first and then the nosso número alone.
    enum class Titulo { Localizador, Chave, Factoring };
    Titulo titulo = Titulo::Localizador;
    bool despesaZero = false; // VALOR_DESPESA is 0 on every row (the layout reports no fees)
    // The name warning also sends the user to the prefixes registered on the account.
    bool avisoNomeCitaConta = false;
    // The identification every line gives the account locator, whatever the line holds (HSBC: "0").
    QString identificacaoFixa;

    bool leLayout(int indice) const;
    bool tem(Coluna c) const;
    // The positions of the column's first field; {0, 0} when the layout has none.
    Faixa faixa(Coluna c) const;
    QString mensagemNome() const;
    QString mensagemLayout() const;
    // The refusal of a file that is not a return of this reader's bank, with what was found in it.
    QString mensagemRecusa(const QString& motivo) const;
};

// State kept from line to line.
struct EstadoLeitura {
    QString dataCabecalho; // empty until a header is read; each header replaces it
    // Two-digit years are read against the year the file is read in, taken from the clock once per file.
    int anoAtual = QDate::currentDate().year();
};

// A detail line's values, as the line gives them.
struct LinhaDetalhe {
    QString seuNumero, nossoNumero, nossoNumeroAlternativo, identificacao, identificadorFactoring;
    double chaveTitulo = 0, chaveConta = 0, numeroConta = 0;
    double ocorrencia = 0, despesa = 0, desconto = 0, pago = 0, linha = 0;
    std::optional<double> tipoCobranca1, tipoCobranca2, carteira;
    std::optional<QDate> movimento;
    QString textoMovimento, textoCredito; // trimmed
    std::optional<QDate> credito;         // the credit field as a date
    QString motivo;
    // Columns staged as read.
    std::vector<std::pair<const char*, QVariant>> outras;
    // Money or date fields the line holds but that are not amounts or dates: each is a note for the
    // line, and such a line never settles.
    QStringList problemas;
};

enum class TipoLinha { Ignorada, Cabecalho, Detalhe };

// Reads one line: a header updates `estado`, a detail fills `saida`. Never touches the database.
TipoLinha interpretarLinha(const DescritorLeitor& d, const QString& linha, EstadoLeitura& estado,
                           LinhaDetalhe& saida, int anoAtual = QDate::currentDate().year());
// The same on the line as the file's bytes (ArquivoTexto::lerLinha's view), without decoding the whole
// line: the values are the ones the decoded line gives.
TipoLinha interpretarLinha(const DescritorLeitor& d, QByteArrayView linha, EstadoLeitura& estado,
                           LinhaDetalhe& saida, int anoAtual);

// The fields of a line into `l` (a CNAB 240 title fills one LinhaDetalhe from its two segments).
void lerCampos(const std::vector<Campo>& campos, const QString& linha, LinhaDetalhe& l,
               int anoAtual = QDate::currentDate().year());

// The credit date of a detail line once its account's cobrança caucionada flag is known.
std::optional<QDate> resolverDataCredito(const DescritorLeitor& d, const LinhaDetalhe& l,
                                         const EstadoLeitura& e, double cobrancaCaucionada,
                                         int anoAtual = QDate::currentDate().year());

class ArquivoTexto;

// Why the file is not a return this reader takes (read to its end: the header must be a return header of
// one of the reader's banks, and no line may hold control or binary characters); empty when it is one.
QString motivoRecusa(const DescritorLeitor& d, ArquivoTexto& arquivo);

// The line's notes after whatever the title completion noted, in the staged row's OBS_IMPORTACAO.
void anotarProblemas(TF_ArquivoRetornoDetalhe& f, const LinhaDetalhe& l);
// The account number the first pass finds in the file (0 when no line carries one).
double numeroContaDoArquivo(const ContaDoArquivo& c, ArquivoTexto& arquivo);

// The whole import of the frame's file with this reader.
void lerArquivo(TF_ArquivoRetornoDetalhe& f, const DescritorLeitor& d);

// Every reader built on this engine, and one by export name (null when unknown or not built).
const std::vector<DescritorLeitor>& leitoresCnab400();
const DescritorLeitor* leitorCnab400(const QString& exportacao);

} // namespace cobranca::retorno
