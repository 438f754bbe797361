#pragma once
// The CNAB 400 return readers: one engine, and each reader a row of data (bank codes, wordings, layouts,
// field positions, reason table, settle rule) plus the few rules that really differ between layouts.
//
// Reading is split in two: interpretarLinha turns a line into values without touching the database (the
// part the fuzz target drives), and lerArquivo stages those values through the frame's operations.
#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace cobranca {
class TF_ArquivoRetornoDetalhe;
}

namespace cobranca::retorno {

class TabelaMotivos;

// 1-based inclusive positions; an absent field is {0, 0}.
struct Faixa {
    int de = 0;
    int ate = 0;
    bool existe() const { return de > 0; }
};

// Where the credit date comes from.
enum class RegraCredito {
    // The credit field (the occurrence date for a caucionada account); a blank one takes the header date.
    Bradesco,
    // The credit field; a caucionada account takes the occurrence date, else the header date.
    BancoDoBrasil,
};

enum class FormaMotivo {
    Nenhum,
    Partes,     // the field trimmed and read two characters at a time
    CodigoUnico // the field trimmed is one code
};

struct DescritorLeitor {
    QString exportacao; // the export name, as the host stores it
    // Bank codes: name rule, title locator, account locator.
    int bancoNome = 0, bancoTitulo = 0, bancoConta = 0;
    QString designacaoNome;   // ends "Nome do arquivo fora do padrão para "
    QString designacaoLayout; // ends "Layout \"CNAB240\" não disponível para "
    std::vector<int> layoutsLidos;
    QChar tipoDetalhe;
    Faixa dataCabecalho; // of the "02" header line

    Faixa seuNumero, chaveTitulo, nossoNumero;
    Faixa chaveConta, numeroConta, identificacao;
    Faixa ocorrencia, movimento, credito;
    Faixa despesa, despesaAdicional, pago, linha;
    Faixa tipoCobranca1, tipoCobranca2;

    FormaMotivo formaMotivo = FormaMotivo::Nenhum;
    Faixa motivos;
    const TabelaMotivos& (*tabelaMotivos)() = nullptr;

    RegraCredito regraCredito = RegraCredito::Bradesco;
    bool copiaDataOperacao = false; // DATA_OPERACAO receives the occurrence date

    // Settling occurrences: the host's instruction table with this bank, else the listed codes.
    int bancoLiquida = 0;
    std::vector<int> ocorrenciasQueLiquidam;

    bool leLayout(int indice) const;
    QString mensagemNome() const;
    QString mensagemLayout() const;
};

// State kept from line to line.
struct EstadoLeitura {
    QString dataCabecalho; // empty until a header is read; each header replaces it
};

// A detail line's values, as the line gives them.
struct LinhaDetalhe {
    QString seuNumero, nossoNumero, identificacao;
    double chaveTitulo = 0, chaveConta = 0, numeroConta = 0;
    double ocorrencia = 0, despesa = 0, pago = 0, linha = 0;
    std::optional<double> tipoCobranca1, tipoCobranca2;
    std::optional<QDate> movimento;
    QString textoMovimento, textoCredito; // trimmed
    std::optional<QDate> credito;         // the credit field as a date
    QString motivo;
};

enum class TipoLinha { Ignorada, Cabecalho, Detalhe };

// Reads one line: a header updates `estado`, a detail fills `saida`. Never touches the database.
TipoLinha interpretarLinha(const DescritorLeitor& d, const QString& linha, EstadoLeitura& estado,
                           LinhaDetalhe& saida, int anoAtual = QDate::currentDate().year());

// The credit date of a detail line once its account's cobrança caucionada flag is known.
std::optional<QDate> resolverDataCredito(const DescritorLeitor& d, const LinhaDetalhe& l,
                                         const EstadoLeitura& e, double cobrancaCaucionada,
                                         int anoAtual = QDate::currentDate().year());

// The whole import of the frame's file with this reader.
void lerArquivo(TF_ArquivoRetornoDetalhe& f, const DescritorLeitor& d);

// Every reader of this engine, and one by export name (null when unknown).
const std::vector<DescritorLeitor>& leitoresCnab400();
const DescritorLeitor* leitorCnab400(const QString& exportacao);

} // namespace cobranca::retorno
