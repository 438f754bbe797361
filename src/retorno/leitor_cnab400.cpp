#include "retorno/leitor_cnab400.h"
#include "retorno/leitor_cnab240.h"

#include "retorno/arquivo_retorno_detalhe.h"
#include "retorno/arquivo_texto.h"
#include "retorno/conversoes.h"
#include "retorno/gravacao_em_grupos.h"
#include "retorno/grupo_de_linhas.h"
#include "retorno/sql_retorno.h"
#include "session/consulta.h"
#include "session/erros.h"
#include "text/campos.h"
#include "text/dialogs.h"

#include <algorithm>
#include <cstring>

namespace cobranca::retorno {

namespace {

QVariant data(const std::optional<QDate>& d) {
    return d ? QVariant(*d) : QVariant();
}

double valorPago(const DescritorLeitor& d, const LinhaDetalhe& l) {
    switch (d.regraPago) {
    case RegraPago::Campo:
        return l.pago;
    case RegraPago::ComDespesas:
        return l.despesa > 0 ? l.pago + l.despesa : l.pago;
    }
    return l.pago;
}

bool liquida(TF_ArquivoRetornoDetalhe& f, const DescritorLeitor& d, const LinhaDetalhe& l) {
    if (!l.problemas.isEmpty()) return false;
    if (d.ocorrenciasQueLiquidam.empty())
        return f.BuscaInstrucaoBancoLiquida(f.cdsRetorno.numero("CODIGO_OCORRENCIA"), d.bancoNome) > 0;
    return std::find(d.ocorrenciasQueLiquidam.begin(), d.ocorrenciasQueLiquidam.end(), l.ocorrencia) !=
           d.ocorrenciasQueLiquidam.end();
}

// The account of the whole file, when the reader takes it in a first pass.
struct ContaArquivo {
    double numero = 0;
    double sequencial = 0; // the account the title search is restricted to; 0: any
};

// A document number as the remittance writes it and the bank returns it: trimmed, upper-case, without
// leading zeros.
QString numeroDocumento(QStringView t) {
    QString n = t.trimmed().toString().toUpper();
    qsizetype i = 0;
    while (i < n.size() && n[i] == u'0') ++i;
    return n.mid(i);
}

// The title whose key is `chave` and whose NUMERO_TITULO is the document number of the line, in the ten
// characters a remittance has room for (the first ten, or characters 2 to 11 of a longer number).
double tituloPelaChaveENumero(TF_ArquivoRetornoDetalhe& f, double chave, const QString& documento) {
    const QString lido = numeroDocumento(documento);
    if (!(chave > 0) || lido.isEmpty()) return 0;
    std::optional<QString> lidoDoTitulo;
    if (f.lote && inteiro(chave)) {
        lidoDoTitulo = f.lote->tituloPorChave(qint64(chave));
    } else {
        const auto r = f.primeiraLinha("SELECT NUMERO_TITULO FROM NORVA_FIN.TITULO_RECEBER"
                                       "\nWHERE SEQUENCIAL_TITULO_RECEBER = CAST(:CHAVE AS BIGINT)",
                                       {{"CHAVE", sqlNumero(chave)}});
        if (r) lidoDoTitulo = (*r)["NUMERO_TITULO"].toString();
    }
    if (!lidoDoTitulo) return 0;
    const QString& numero = *lidoDoTitulo;
    const QString trecho = numero.size() > 10 ? numero.mid(1, 10) : numero;
    if (numeroDocumento(numero.left(10)) != lido && numeroDocumento(trecho) != lido) return 0;
    return chave;
}

// The title of the line, on the current row (whose staged nosso número may become the second place's).
double localizarTitulo(TF_ArquivoRetornoDetalhe& f, const DescritorLeitor& d, const LinhaDetalhe& l,
                       double seqConta, bool noDataset = true) {
    double chave = l.chaveTitulo;
    if (d.chaveConfereNumeroTitulo) {
        if (const double t = tituloPelaChaveENumero(f, chave, l.seuNumero)) return t;
        chave = 0;
    }
    double titulo = 0;
    switch (d.titulo) {
    case DescritorLeitor::Titulo::Localizador:
        titulo = f.LocalizaSequencialTitulo(d.bancoTitulo, chave, l.nossoNumero, seqConta);
        break;
    case DescritorLeitor::Titulo::Chave:
        // Only the key itself is searched: a key that names no title stages the line as not found
        // instead of a row that points at nothing (and that a database with its keys checked refuses).
        titulo = f.LocalizaSequencialTitulo(d.bancoTitulo, chave, QString(), seqConta);
        break;
    case DescritorLeitor::Titulo::Factoring:
        titulo = f.LocalizaTituloFactoring(d.bancoTitulo, numero(l.identificadorFactoring));
        if (titulo == 0) titulo = f.LocalizaSequencialTitulo(d.bancoTitulo, chave, l.nossoNumero, seqConta);
        break;
    }
    if (titulo == 0 && d.tem(Coluna::NossoNumeroAlternativo)) {
        if (!d.mantemNossoNumero && noDataset)
            f.cdsRetorno.setCampo("NOSSO_NUMERO", l.nossoNumeroAlternativo);
        titulo = f.LocalizaSequencialTitulo(d.bancoTitulo, chave, l.nossoNumeroAlternativo, seqConta);
    }
    return titulo;
}

struct ContaLocalizada {
    double conta = 0, original = 0, caucionada = 0;
};

ContaLocalizada localizarConta(TF_ArquivoRetornoDetalhe& f, const DescritorLeitor& d,
                               const ContaArquivo& arquivo, const LinhaDetalhe& l, double titulo) {
    ContaLocalizada c;
    c.conta = l.chaveConta;
    const bool daConta = d.contaDoArquivo.has_value();
    const QString identificacao = daConta && d.contaDoArquivo->confirma ? QStringLiteral("0")
                                  : !d.identificacaoFixa.isEmpty()      ? d.identificacaoFixa
                                                                        : l.identificacao;
    f.LocalizaChaveConta(d.bancoConta, daConta ? arquivo.numero : l.numeroConta, identificacao, titulo,
                         c.conta, c.original, c.caucionada, l.carteira.value_or(0));
    return c;
}

// One detail line on the row just appended: located, completed and posted.
void gravarDetalhe(TF_ArquivoRetornoDetalhe& f, const DescritorLeitor& d, const EstadoLeitura& estado,
                   const ContaArquivo& arquivo, const LinhaDetalhe& l) {
    ClientDataset& ds = f.cdsRetorno;
    ds.setCampo("CODIGO_EMPRESA_BANCO", QVariant());
    ds.setCampo("SEU_NUMERO", l.seuNumero);
    ds.setCampo("NOSSO_NUMERO", l.nossoNumero);
    const double titulo = localizarTitulo(f, d, l, arquivo.sequencial);
    ds.setCampo("SEQUENCIAL_TITULO_RECEBER", titulo);

    if (l.carteira) ds.setCampo("CARTEIRA_BANCO", *l.carteira);
    const ContaLocalizada c = localizarConta(f, d, arquivo, l, titulo);
    const double conta = c.conta, contaOriginal = c.original, caucionada = c.caucionada;
    ds.setCampo("SEQUENCIAL_CONTA_CORRENTE", conta);
    ds.setCampo("SEQUENCIAL_CONTA_ORIGINAL", contaOriginal);

    if (l.tipoCobranca1) ds.setCampo("TIPO_COBRANCA1", *l.tipoCobranca1);
    if (l.tipoCobranca2) ds.setCampo("TIPO_COBRANCA2", *l.tipoCobranca2);
    ds.setCampo("CODIGO_OCORRENCIA", l.ocorrencia);
    ds.setCampo("DATA_MOVIMENTO", data(l.movimento));
    if (d.copiaDataOperacao)
        ds.setCampo("DATA_OPERACAO", !l.movimento && d.dataOperacaoZeroSemMovimento
                                         ? QVariant(QDate(1899, 12, 30))
                                         : data(l.movimento));
    if (d.tem(Coluna::VALOR_DESPESA) || d.despesaZero) ds.setCampo("VALOR_DESPESA", l.despesa);
    if (d.tem(Coluna::VALOR_DESCONTO)) ds.setCampo("VALOR_DESCONTO", l.desconto);
    ds.setCampo("VALOR_PAGO", valorPago(d, l));
    ds.setCampo("DATA_CREDITO", data(resolverDataCredito(d, l, estado, caucionada, estado.anoAtual)));
    ds.setCampo("MOTIVO_REJEICAO", l.motivo);
    ds.setCampo("LINHA", l.linha);
    for (const auto& [coluna, valor] : l.outras) ds.setCampo(coluna, valor);

    f.BuscaDadosTitulo(conta, contaOriginal, titulo, true, true, true, true, true);

    ds.setCampo("EXECUTA_RET_INSTRUCAO", 1);
    if (liquida(f, d, l)) ds.setCampo("EXECUTA_MOV_BANCARIO", 1);
    anotarProblemas(f, l);
    f.gravarLinhaRetorno(titulo, conta);
}

// The account of the file against the account the window works with (the one it chose the reader by,
// else the return's own); a different one goes on only when the user says so.
bool confirmarConta(TF_ArquivoRetornoDetalhe& f, const DescritorLeitor& d, ContaArquivo& conta) {
    f.BuscaRetornoCobrancaConta(d.bancoNome, conta.numero, conta.sequencial);
    const double daJanela = f.SeqConta != 0 ? f.SeqConta : f.registro.SEQUENCIAL_CONTA_CORRENTE;
    if (conta.sequencial == daJanela) return true;
    double chave = 0, original = 0, caucionada = 0;
    f.LocalizaChaveConta(d.bancoConta, conta.numero, numeroComoTexto(conta.numero), 0, chave, original,
                         caucionada, 0);
    conta.sequencial = chave;
    if (conta.sequencial == daJanela) return true;
    return f.ExibeMensagem(QStringLiteral("Conta Corrente Selecionada na Tela diferente de Conta Corrente do "
                                          "Arquivo que esta: %1! Deseja Continuar?")
                               .arg(numeroComoTexto(conta.numero)),
                           confirmacao) == BotaoSim;
}

// The error row some readers add after a line they staged, in a savepoint of its own: the row stays staged
// whatever happens here, and reading goes on.
void registrarErroAposGravar(TF_ArquivoRetornoDetalhe& f, const DescritorLeitor& d,
                             const LinhaDetalhe& detalhe, GravacaoEmGrupos& gravacao) {
    const auto& erro = d.erroAposGravar;
    if (!erro || detalhe.ocorrencia != erro->ocorrencia || !detalhe.motivo.startsWith(erro->inicioMotivo))
        return;
    gravacao.iniciarLinha();
    try {
        f.RegistrarErroImportacao(detalhe.linha, erro->mensagem);
        gravacao.concluirLinha();
    } catch (...) {
        gravacao.desfazerLinha();
    }
}

// A line on its own, in a savepoint of its own: a line that fails for any reason is dropped and the next
// one read; the failing step has said whatever it had to say.
void gravarIsolada(TF_ArquivoRetornoDetalhe& f, const DescritorLeitor& d, const EstadoLeitura& estado,
                   const ContaArquivo& conta, const LinhaDetalhe& detalhe, GravacaoEmGrupos& gravacao) {
    gravacao.iniciarLinha();
    try {
        f.cdsRetorno.append();
        gravarDetalhe(f, d, estado, conta, detalhe);
    } catch (...) {
        f.cdsRetorno.cancel();
        ++f.estatistica.linhasCanceladas;
        gravacao.desfazerLinha();
        return;
    }
    gravacao.concluirLinha();
    registrarErroAposGravar(f, d, detalhe, gravacao);
}

// A detail line with the reading state it was read in.
struct LinhaLidaDoArquivo {
    LinhaDetalhe detalhe;
    EstadoLeitura estado;
};

class LinhasCnab400 final : public LeituraDeItens<LinhaLidaDoArquivo> {
public:
    LinhasCnab400(TF_ArquivoRetornoDetalhe& f, const DescritorLeitor& d, const ContaArquivo& conta)
        : f_(f), d_(d), conta_(conta) {}

    double chaveTitulo(const LinhaLidaDoArquivo& l) const override { return l.detalhe.chaveTitulo; }

    // The lookups gravarDetalhe makes for a line, in its order, without the dataset.
    void resolver(const LinhaLidaDoArquivo& item) override {
        const LinhaDetalhe& l = item.detalhe;
        ClientDataset& ds = f_.cdsRetorno;
        const double titulo = localizarTitulo(f_, d_, l, conta_.sequencial, false);
        const ContaLocalizada c = localizarConta(f_, d_, conta_, l, titulo);
        const int coluna = ds.indiceCampo(QStringLiteral("CARTEIRA_BANCO"));
        QVariant carteira =
            coluna >= 0 ? ClientDataset::converter(QVariant(), ds.tipoCampo(coluna)) : QVariant();
        if (l.carteira && coluna >= 0) carteira = ClientDataset::converter(*l.carteira, ds.tipoCampo(coluna));
        for (const auto& [nome, valor] : l.outras)
            if (std::strcmp(nome, "CARTEIRA_BANCO") == 0 && coluna >= 0)
                carteira = ClientDataset::converter(valor, ds.tipoCampo(coluna));
        f_.lote->dadosTitulo(titulo, c.conta, c.original, carteira);
    }

    void gravar(const LinhaLidaDoArquivo& l) override {
        f_.cdsRetorno.append();
        gravarDetalhe(f_, d_, l.estado, conta_, l.detalhe);
    }

    void gravarIsolado(const LinhaLidaDoArquivo& l, GravacaoEmGrupos& gravacao) override {
        gravarIsolada(f_, d_, l.estado, conta_, l.detalhe, gravacao);
    }

    void aposGravar(const LinhaLidaDoArquivo& l, GravacaoEmGrupos& gravacao) override {
        registrarErroAposGravar(f_, d_, l.detalhe, gravacao);
    }

private:
    TF_ArquivoRetornoDetalhe& f_;
    const DescritorLeitor& d_;
    const ContaArquivo& conta_;
};

} // namespace

void anotarProblemas(TF_ArquivoRetornoDetalhe& f, const LinhaDetalhe& l) {
    if (l.problemas.isEmpty()) return;
    ClientDataset& ds = f.cdsRetorno;
    QString obs = ds.texto("OBS_IMPORTACAO");
    if (!obs.isEmpty()) obs += u' ';
    obs += l.problemas.join(u' ');
    ds.setCampo("OBS_IMPORTACAO", obs.left(500));
}

double numeroContaDoArquivo(const ContaDoArquivo& c, ArquivoTexto& arquivo) {
    double numeroConta = 0;
    QString linha;
    while (arquivo.lerLinha(linha))
        if (trecho(linha, 1, 1) == QString(c.registro))
            numeroConta = numero(trechoBruto(linha, c.numero.de, c.numero.ate));
    return numeroConta;
}

void lerArquivo(TF_ArquivoRetornoDetalhe& f, const DescritorLeitor& descritor) {
    std::optional<DescritorLeitor> doRegistro;
    if (descritor.bancoDoRegistro) {
        // The register row's bank, read once: it does not change during an import.
        doRegistro = descritor;
        const int banco = int(f.registro.CODIGO_BANCO);
        doRegistro->bancoNome = doRegistro->bancoTitulo = doRegistro->bancoConta = banco;
    }
    const DescritorLeitor& d = doRegistro ? *doRegistro : descritor;
    // A CNAB 240 item has an engine of its own (the titles come in two lines), and so has a reader of
    // nothing but CNAB 240 at any item.
    if (d.cnab240 && (d.cnab240->le(f.rgLayout) || d.campos.empty())) {
        lerArquivoCnab240(f, d);
        return;
    }
    if (!f.NomeArquivoPadraoBanco(f.ArquivoImportado, d.bancoNome)) {
        f.ExibeMensagem(d.mensagemNome(), alerta);
        throw Abort();
    }
    // Read once: the count, the check, the file's account and the lines all see the same bytes.
    const QByteArray conteudo = f.conteudoArquivo();
    ArquivoTexto arquivo(conteudo);
    ProgressoImportacao& progresso = *f.ProgressaoImportacao;
    progresso.definirPosicao(0);
    progresso.definirMaximo(arquivo.contarLinhas());
    if (f.rgLayout == 0) {
        f.ExibeMensagem(d.mensagemLayout(), alerta);
        return;
    }
    if (!d.leLayout(f.rgLayout)) return;
    {
        ArquivoTexto verificacao(conteudo);
        const QString recusa = motivoRecusa(d, verificacao);
        if (!recusa.isEmpty()) {
            f.ExibeMensagem(d.mensagemRecusa(recusa), alerta);
            throw Abort();
        }
    }

    ContaArquivo conta;
    if (d.contaDoArquivo) {
        ArquivoTexto primeira(conteudo);
        conta.numero = numeroContaDoArquivo(*d.contaDoArquivo, primeira);
        if (d.contaDoArquivo->confirma && !confirmarConta(f, d, conta)) {
            f.ExibeMensagem(QStringLiteral("Importação cancelada: nenhuma linha do arquivo foi importada."),
                            informacao);
            throw Abort();
        }
    }

    EstadoLeitura estado;
    LinhaDetalhe detalhe;
    // A view into the file's bytes, good until the next line is read; the details keep their own values.
    QByteArrayView linha;
    GravacaoEmGrupos gravacao(f);
    LinhasCnab400 leitura(f, d, conta);
    std::optional<GrupoDeLinhas<LinhaLidaDoArquivo>> grupo;
    if (f.importarEmGrupos) grupo.emplace(f, leitura, gravacao);
    while (arquivo.lerLinha(linha)) {
        progresso.avancar();
        ++f.estatistica.linhasLidas;
        if (interpretarLinha(d, linha, estado, detalhe, estado.anoAtual) != TipoLinha::Detalhe) continue;
        if (grupo)
            grupo->acrescentar({detalhe, estado});
        else
            gravarIsolada(f, d, estado, conta, detalhe, gravacao);
    }
    if (grupo) grupo->gravar();
    gravacao.concluir();
}

} // namespace cobranca::retorno
