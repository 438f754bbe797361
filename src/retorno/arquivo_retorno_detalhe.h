#pragma once
// What a return reader sees of the return detail window: the file, the layout, the progress, the staging
// dataset and the window's service operations (title and account locators, the title-data completion, the
// instruction lookups). The Qt window owns one of these and shows it; readers, tests, benchmarks and the
// command line use it without any widget.
#include "retorno/lote_importacao.h"
#include "session/clientdataset.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace cobranca {

class Conexao;

// Position and maximum of the import's progress bar; the window shows a bar, the command line prints.
class ProgressoImportacao {
public:
    virtual ~ProgressoImportacao() = default;
    virtual void definirMaximo(int maximo) { maximo_ = maximo; }
    virtual void definirPosicao(int posicao) { posicao_ = posicao; }
    int maximo() const { return maximo_; }
    int posicao() const { return posicao_; }
    void avancar() { definirPosicao(posicao_ + 1); }

private:
    int maximo_ = 0;
    int posicao_ = 0;
};

// The current row of the return register window, as the frame reads it.
struct RegistroRetorno {
    double SEQUENCIAL_RETORNO = 0;
    double CODIGO_BANCO = 0;
    double SEQUENCIAL_CONTA_CORRENTE = 0;
    double CODIGO_EMPRESA = 0;
    QString NUMERO_CONTA;
};

// Counts of one reader call, for the command line's summary and the benchmarks.
struct EstatisticaImportacao {
    int linhasLidas = 0;      // lines read from the file
    int linhasGravadas = 0;   // rows posted
    int linhasCanceladas = 0; // lines whose row the guard cancelled
    int titulosEncontrados = 0;
    int contasEncontradas = 0;
    int comObservacao = 0; // rows with an import note
};

class TF_ArquivoRetornoDetalhe {
public:
    explicit TF_ArquivoRetornoDetalhe(Conexao& conexao);
    TF_ArquivoRetornoDetalhe(const TF_ArquivoRetornoDetalhe&) = delete;
    TF_ArquivoRetornoDetalhe& operator=(const TF_ArquivoRetornoDetalhe&) = delete;
    virtual ~TF_ArquivoRetornoDetalhe();

    Conexao& conexao() const { return conexao_; }

    // Members a reader uses.
    QString ArquivoImportado;
    // The bytes of ArquivoImportado as the import routine read them, for the length of that import, so
    // the file is read once and what is checked, staged and kept are the same bytes. A reader takes them
    // through conteudoArquivo(), which reads the file itself when no import routine runs it.
    std::optional<QByteArray> conteudoImportado;
    QByteArray conteudoArquivo() const;
    int rgLayout = -1; // 0 "CNAB240 Febraban", 1 "CNAB 400", 2 "CNAB 444", 3 "CNAB240 Autbank"
    ProgressoImportacao* ProgressaoImportacao;
    ClientDataset cdsRetorno;
    double codigo_banco = 0;
    double SeqConta = 0;
    RegistroRetorno registro;
    EstatisticaImportacao estatistica;
    // Lets the window repaint while a file is read; by default the application's pending events.
    std::function<void()> processarEventos;

    // Opens cdsRetorno empty or with the staged lines of registro.SEQUENCIAL_RETORNO.
    void abrirRetorno();
    // Posts the current cdsRetorno line and counts it in `estatistica` with what it found; a row whose
    // insert the dataset holds back is counted once it is written (contarLinhaGravada).
    void gravarLinhaRetorno(double titulo, double conta);

    // Lines staged a group at a time (false: each on its own, as a reader did before groups; the same
    // rows either way).
    bool importarEmGrupos = true;
    // While a reader stages a group of lines: the group's lookups, asked once for the group.
    std::unique_ptr<retorno::LoteImportacao> lote;
    // The rows of the group held back by the dataset, in the order posted.
    struct LinhaAdiada {
        double titulo = 0, conta = 0;
        int linha = 0;
        QString observacao;
    };
    std::vector<LinhaAdiada> linhasAdiadas;
    void contarLinhaGravada(const LinhaAdiada& l);
    // While set, messages that ask nothing are kept here instead of shown: a group that goes back and is
    // staged again line by line would otherwise say them twice.
    std::optional<std::vector<std::pair<QString, int>>> mensagensRetidas;
    // After a staged row is written: its line and its import note (empty when none).
    std::function<void(int linha, const QString& observacao)> aoGravarLinha;
    // The first row of a lookup (through the group's lookups while there is a group).
    std::optional<retorno::LinhaLida> primeiraLinha(const QString& sql,
                                                    const QList<QPair<QString, QVariant>>& valores);

    // Message box.
    int ExibeMensagem(const QString& Msg, int tipoMensagem);

    // File-name rule.
    bool ValidarPadraoNomeArquivo(double SeqContaCorrente);
    bool NomeArquivoPadraoBanco(const QString& NomeArquivo, double CodigoBanco);

    // Title locators.
    double LocalizaSequencialTitulo(double codigoBanco, double chaveTitulo, const QString& nossoNumero,
                                    double SeqConta);
    double LocalizaTituloFactoring(double codigoBanco, double identificadorTitulo);

    // Account locator.
    void LocalizaChaveConta(double codigoBanco, double numeroConta, const QString& identificacaoEmpresaBanco,
                            double chaveTitulo, double& chaveConta, double& chaveContaOriginal,
                            double& cobrancaCaucionada, double carteirabanco);

    // Title data completion of the current cdsRetorno row.
    bool BuscaDadosTitulo(double ContaCorrente, double ContaCorrenteOriginal, double TituloReceber,
                          bool SetarDadosOcorrencia, bool SetarDadosParametros, bool SetarValorRecebimento,
                          bool SetarDadosConta, bool SetarDadosAgencia);

    // Bank instructions.
    int BuscaInstrucaoBanco(double InstrucaoRecebida, double Banco);
    int BuscaInstrucaoBancoLiquida(double InstrucaoRecebida, double Banco);
    int RetornadoCartCobranca(double ASequencial);
    int RetornaTitCartCobranca(double ACod, double ATipoCobranca1, double ATipoCobranca2);

    // Reader choice by account.
    QString BuscaRetornoCobrancaConta(double codigo_banco, double conta, double& seqConta);

    // The return's error log (NORVA_FIN.LOG_RETORNO_ERRO) kept by the import's own log entry: a reader
    // clears the rows of the previous import and adds one per line it flags.
    void LimparErrosImportacao();
    // Runs once, before the first line a reader stages: the import routine starts its transaction there,
    // takes the return and replaces its lines, so that a file refused before any line holds no lock and
    // changes nothing. Without it (a reader run on its own) the lines are committed in groups.
    std::function<void()> aoIniciarGravacao;
    void RegistrarErroImportacao(double linha, const QString& mensagem);

private:
    void configurarCdsRetorno();

    Conexao& conexao_;
    ProgressoImportacao progressoPadrao_;
};

} // namespace cobranca
