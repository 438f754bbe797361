#include "processamento/importa_componente.h"

#include "processamento/importacao.h"
#include "processamento/log_retorno.h"
#include "processamento/trava_retorno.h"
#include "retorno/arquivo_retorno_detalhe.h"
#include "retorno/arquivo_texto.h"
#include "retorno/conversoes.h"
#include "retorno/gravacao_em_grupos.h"
#include "retorno/sql_retorno.h"
#include "session/conexao.h"
#include "session/consulta.h"
#include "session/erros.h"
#include "text/campos.h"
#include "text/dialogs.h"

#include <QStringList>
#include <QTime>

namespace cobranca {

namespace {

// Caixa's returns carry the title key alone in the control field; the account is the return's own.
constexpr double kBancoCaixa = 104;

// Layout names of the component per layout item; the first row that fits wins (bank 0: any bank).
struct LayoutDoComponente {
    int item;
    double banco;
    const char16_t* layout;
};
const LayoutDoComponente kLayouts[] = {
    {0, kBancoCaixa, u"SIGCB240"},
    {0, 0, u"FEBRABAN240"},
    {1, 0, u"CNAB400"},
};

// Where the control field keeps the candidate keys (1-based positions, trimmed, read as numbers). Caixa's
// field has no account key (contaDe 0): the return's own account is taken.
struct CamposControle {
    int contaDe, contaAte, tituloDe, tituloAte;
};
constexpr CamposControle kControleCaixa{0, 0, 1, 11};
constexpr CamposControle kControlePadrao{1, 10, 11, 25};

double numeroDoTrecho(const QString& texto, int de, int ate) {
    return StrParaFloat(QStringView(texto).mid(de - 1, ate - de + 1), 0);
}

QString nomeSemPasta(const QString& caminho) {
    const qsizetype barra = std::max(caminho.lastIndexOf(u'/'), caminho.lastIndexOf(u'\\'));
    return caminho.mid(barra + 1);
}

QVariant data(const std::optional<QDate>& d) {
    return d ? QVariant(*d) : QVariant();
}

QString motivos(const MotivosOcorrenciaCobranca& m) {
    QStringList textos;
    for (int i = 0; i < m.Count(); ++i) textos << m.item(i).Descricao();
    return textos.join(QStringLiteral(", "));
}

// One occurrence: a row appended, located, completed and posted.
void gravarOcorrencia(ContextoImportacaoComponente& c, const OcorrenciaCobranca& o, int indice) {
    TF_ArquivoRetornoDetalhe& f = c.frame;
    ClientDataset& ds = f.cdsRetorno;
    const double banco = c.codigoBanco;
    ds.append();
    ds.setCampo("CODIGO_EMPRESA_BANCO", QVariant());
    const QString controle = o.NumeroControle();
    ds.setCampo("SEU_NUMERO", controle);

    const bool caixa = banco == kBancoCaixa;
    const CamposControle& campos = caixa ? kControleCaixa : kControlePadrao;
    double chaveConta = campos.contaDe == 0 ? c.qryContaCorrente.SEQUENCIAL_CONTA_CORRENTE
                                            : numeroDoTrecho(controle, campos.contaDe, campos.contaAte);
    const double chaveTitulo = numeroDoTrecho(controle, campos.tituloDe, campos.tituloAte);

    double chaveContaOriginal = 0, caucionada = 0;
    f.LocalizaChaveConta(banco, StrParaFloat(o.ContaCorrente(), 0), QString(), chaveTitulo, chaveConta,
                         chaveContaOriginal, caucionada, 0);
    ds.setCampo("SEQUENCIAL_CONTA_CORRENTE", chaveConta);
    ds.setCampo("SEQUENCIAL_CONTA_ORIGINAL", chaveContaOriginal);

    const QString nossoNumero = o.NossoNumero();
    ds.setCampo("NOSSO_NUMERO", nossoNumero);
    double titulo = f.LocalizaSequencialTitulo(banco, chaveTitulo, nossoNumero, 0);
    ds.setCampo("SEQUENCIAL_TITULO_RECEBER", titulo);
    if (caixa && titulo == 0) {
        // Caixa's number may come with its check digit and carteira around it.
        const QString digitos = SomenteNumeros(nossoNumero);
        for (const QString& tentativa : {digitos.left(10), digitos}) {
            titulo = f.LocalizaSequencialTitulo(banco, 0, tentativa, 0);
            ds.setCampo("SEQUENCIAL_TITULO_RECEBER", titulo);
            if (titulo != 0) break;
        }
    }

    ds.setCampo("CODIGO_OCORRENCIA", StrParaFloat(o.CodigoOcorrencia(), 0));
    ds.setCampo("DATA_MOVIMENTO", QVariant());
    ds.setCampo("DATA_MOVIMENTO", data(dataComponente(o.DataOcorrencia())));
    ds.setCampo("VALOR_DESPESA", o.ValorTaxaCobranca() + o.ValorOutrasDespesas());
    ds.setCampo("VALOR_PAGO", o.ValorPago());
    ds.setCampo("DATA_CREDITO", QVariant());
    const QString credito = o.DataCredito();
    if (!credito.isEmpty()) ds.setCampo("DATA_CREDITO", data(dataComponente(credito)));
    ds.setCampo("MOTIVO_REJEICAO", motivos(o.MotivosOcorrencia()));

    f.BuscaDadosTitulo(chaveConta, chaveContaOriginal, titulo, true, true, true, true, true);

    ds.setCampo("LINHA", indice + 1);
    ds.setCampo("EXECUTA_RET_INSTRUCAO", 1);
    if (o.Pagamento()) ds.setCampo("EXECUTA_MOV_BANCARIO", 1);
    f.gravarLinhaRetorno(titulo, chaveConta);
}

void excluirLinhasAnteriores(TF_ArquivoRetornoDetalhe& f) {
    retorno::ExcluiLinhasRetorno(f.conexao(), f.registro.SEQUENCIAL_RETORNO);
    f.abrirRetorno();
}

} // namespace

std::optional<ContaComponente> lerContaComponente(Conexao& conexao, double sequencialContaCorrente) {
    Consulta q(conexao, "SELECT A.CODIGO_AGENCIA, A.DIGITO AS DIGITO_AGENCIA, C.NUMERO_CONTA,"
                        " C.DIGITO AS DIGITO_CONTA, C.SEQUENCIAL_CONTA_CORRENTE"
                        "\nFROM NORVA_FIN.CONTA_CORRENTE C"
                        "\nJOIN NORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"
                        "\nWHERE C.SEQUENCIAL_CONTA_CORRENTE = CAST(:CONTA AS BIGINT)");
    q.bind("CONTA", retorno::sqlNumero(sequencialContaCorrente)).exec();
    if (!q.next()) return std::nullopt;
    ContaComponente conta;
    conta.CODIGO_AGENCIA = retorno::numeroComoTexto(q.numero("CODIGO_AGENCIA"));
    conta.DIGITO_AGENCIA = q.texto("DIGITO_AGENCIA");
    conta.NUMERO_CONTA = q.texto("NUMERO_CONTA");
    conta.DIGITO_CONTA = q.texto("DIGITO_CONTA");
    conta.SEQUENCIAL_CONTA_CORRENTE = q.numero("SEQUENCIAL_CONTA_CORRENTE");
    return conta;
}

std::optional<QString> layoutComponente(int rgLayout, double codigoBanco) {
    for (const LayoutDoComponente& l : kLayouts)
        if (l.item == rgLayout && (l.banco == 0 || l.banco == codigoBanco))
            return QString::fromUtf16(l.layout);
    return std::nullopt;
}

std::optional<QDate> dataComponente(const QString& texto, int anoAtual) {
    const QString t = texto.trimmed();
    const qsizetype espaco = t.indexOf(u' ');
    const QString parteData = espaco < 0 ? t : t.left(espaco);
    if (espaco >= 0) {
        const QString hora = t.mid(espaco + 1).trimmed();
        if (!QTime::fromString(hora, QStringLiteral("H:mm:ss")).isValid() &&
            !QTime::fromString(hora, QStringLiteral("H:mm")).isValid())
            return std::nullopt;
    }
    const QStringList partes = parteData.split(u'/');
    if (partes.size() != 3) return std::nullopt;
    int valores[3];
    for (int i = 0; i < 3; ++i) {
        const QString& p = partes[i];
        if (p.isEmpty() || p.size() > (i == 2 ? 4 : 2)) return std::nullopt;
        for (QChar ch : p)
            if (ch < u'0' || ch > u'9') return std::nullopt;
        valores[i] = p.toInt();
    }
    int ano = valores[2];
    if (partes[2].size() <= 2) {
        // Two-digit years fall in the hundred years that begin 50 years back, as the readers take them.
        const int base = anoAtual - 50;
        ano += base / 100 * 100;
        if (ano < base) ano += 100;
    }
    const QDate d(ano, valores[1], valores[0]);
    if (!d.isValid()) return std::nullopt;
    return d;
}

void ConfiguraContaComponente(const ContextoImportacaoComponente& c, ComponenteCobranca& componente) {
    const ContaComponente& conta = c.qryContaCorrente;
    componente.setCodigoAgencia(conta.CODIGO_AGENCIA + u'-' + conta.DIGITO_AGENCIA);
    componente.setNumeroContaCorrente(conta.NUMERO_CONTA + u'-' + conta.DIGITO_CONTA);
}

void CarregaOcorrenciasComponente(ContextoImportacaoComponente& c, ComponenteCobranca& componente) {
    TF_ArquivoRetornoDetalhe& f = c.frame;
    const ColecaoOcorrenciasCobranca& ocorrencias = componente.OcorrenciasCobranca();
    const int total = ocorrencias.Count();
    ProgressoImportacao& progresso = *f.ProgressaoImportacao;
    progresso.definirPosicao(0);
    progresso.definirMaximo(total);
    ClientDataset& ds = f.cdsRetorno;
    retorno::GravacaoEmGrupos gravacao(f);
    for (int i = 0; i < total; ++i) {
        progresso.avancar();
        ++f.estatistica.linhasLidas;
        const int linhasAntes = ds.rowCount();
        // An occurrence that fails for any reason is dropped, silently, and the next one staged; its
        // savepoint takes back whatever it wrote.
        gravacao.iniciarLinha();
        bool gravada = true;
        try {
            gravarOcorrencia(c, ocorrencias.item(i), i);
        } catch (...) {
            ds.cancel();
            // A failure after the row was written (in an after-post handler) leaves it staged: the
            // table keeps it as the dataset does.
            gravada = ds.rowCount() > linhasAntes;
            if (!gravada) ++f.estatistica.linhasCanceladas;
        }
        if (gravada)
            gravacao.concluirLinha();
        else
            gravacao.desfazerLinha();
    }
    gravacao.concluir();
}

void ImportaRetornoComponente(ContextoImportacaoComponente& c) {
    TF_ArquivoRetornoDetalhe& f = c.frame;
    if (!f.NomeArquivoPadraoBanco(f.ArquivoImportado, c.codigoBanco)) {
        f.ExibeMensagem(QStringLiteral("Nome do arquivo fora do padrão para o ") + c.nomeBanco +
                            QStringLiteral(".\rVerifique os prefixos e extensões de retorno, cadastrados no "
                                           "Banco."),
                        alerta);
        throw Abort();
    }
    retorno::verificarCaminhoRetorno(f.ArquivoImportado);
    std::unique_ptr<ComponenteCobranca> componente = criarComponenteCobranca(c.idComponente);

    // The earlier lines give way to the file's only when the whole file is staged: the deletion, the lines
    // and the log entry are one transaction, and the return stays taken until it ends.
    Conexao& con = f.conexao();
    const qint64 sequencial = qint64(f.registro.SEQUENCIAL_RETORNO);
    const retorno::CarimboLinhas visto = retorno::carimboLinhas(con, sequencial);
    // Read before the component reads it: an unreadable file is refused before anything changes, and
    // the bytes kept are those the component staged.
    const QByteArray bytes = retorno::lerArquivoRetornoSeExistir(f.ArquivoImportado).value_or(QByteArray());
    con.iniciarTransacao();
    retorno::DesfazImportacao desfaz(con, f);
    retorno::travarRetorno(con, sequencial, retorno::EsperaRetorno::Recusar, &visto);
    if (c.excluirLinhasAnteriores) excluirLinhasAnteriores(f);
    f.estatistica = {};

    ConfiguraContaComponente(c, *componente);
    ArquivoRetornoCobranca& arquivo = componente->ArquivoRetorno();
    arquivo.setDiretorio(c.DiretorioRetorno);
    arquivo.setArquivo(nomeSemPasta(f.ArquivoImportado));
    if (const auto layout = layoutComponente(f.rgLayout, c.codigoBanco)) arquivo.setLayout(*layout);
    componente->OcorrenciasCobranca().Clear();
    componente->CarregaArquivosRetorno();
    CarregaOcorrenciasComponente(c, *componente);
    componente.reset();

    const int linhas = f.cdsRetorno.rowCount();
    if (linhas == 0) {
        // The earlier lines come back before the user is told, so no lock is held while the message shows.
        con.rollback();
        desfaz.concluir();
        f.abrirRetorno();
        c.processamentoHabilitado = visto.linhas > 0 && c.PROCESSADO == 0;
        if (c.habilitarProcessamento) c.habilitarProcessamento(c.processamentoHabilitado);
        f.ExibeMensagem(
            retorno::mensagemNadaImportado(f.ArquivoImportado, c.codigoBanco, f.rgLayout, visto.linhas > 0),
            alerta);
        return;
    }
    retorno::guardarArquivoRetorno(con, sequencial, bytes);
    LogRetorno(con, sequencial).registrarImportacao(f.ArquivoImportado, linhas);
    con.commit();
    desfaz.concluir();
    c.processamentoHabilitado = c.PROCESSADO == 0;
    if (c.habilitarProcessamento) c.habilitarProcessamento(c.processamentoHabilitado);
    if (c.aposRegistroLog) c.aposRegistroLog();
    f.ExibeMensagem(QStringLiteral("Processo de Importação de títulos do Arquivo concluído!"), informacao);
}

} // namespace cobranca
