/*
 * Imports a bank return file into the staged lines of a return, either for the detail window or
 * for a host that calls the C entry point. importarRetorno checks the request and finds or
 * prepares the return and its account. Accounts that use the boleto service go to an installed
 * service function. All others go to lerArquivo, which runs the account's reader over a frame
 * inside one transaction. A DesfazImportacao rolls that transaction back unless concluir is
 * called. cobranca_importar_retorno turns the host's request into a PedidoImportacao, records the
 * last message shown, and copies back either the summary or the failure message.
 */
#include "processamento/importacao.h"

#include "plugboleto/banco_plugboleto.h"
#include "processamento/log_retorno.h"
#include "processamento/trava_retorno.h"

#include "cobranca/retorno.h"
#include "retorno/arquivo_texto.h"
#include "retorno/cadastro_retorno.h"
#include "retorno/conversoes.h"
#include "retorno/despacho.h"
#include "retorno/sql_retorno.h"
#include "session/conexao.h"
#include "session/consulta.h"
#include "session/global_library.h"
#include "session/utilitarios.h"
#include "text/campos.h"
#include "text/dialogs.h"

#include <QFileInfo>
#include <cstring>
#include <iterator>

namespace cobranca::retorno {

namespace {

namespace texto {
const QString sobrepor = QStringLiteral("Deseja realmente sobrepor os registros já carregados?\n\n"
                                        "OBS: TODOS OS REGISTROS DESSE RETORNO SERÃO APAGADOS!");
const QString semLeitor = QStringLiteral("Não foi possível Importar os títulos do arquivo retorno!");
const QString nadaImportado = QStringLiteral("Nenhum título foi importado do arquivo \"%1\".\n"
                                             "Verifique se é um arquivo retorno do banco %2 no layout %3.");
const QString linhasMantidas = QStringLiteral("\nAs linhas já carregadas no retorno foram mantidas.");
const QString jaProcessado = QStringLiteral("O retorno %1 já foi processado; não é possível importar.");
const QString caminhoLongo =
    QStringLiteral("O caminho do arquivo tem %1 caracteres e o retorno guarda no máximo "
                   "%2; mova o arquivo para uma pasta de nome mais curto.");
} // namespace texto

// The layouts of the account's layout box, as the window names them.
const char* const kLayouts[] = {"CNAB240 Febraban", "CNAB 400", "CNAB 444", "CNAB240 Autbank"};

// An index outside the list, such as the -1 of an account without a layout, gives a fixed text in
// place of a name.
QString nomeLayout(int indice) {
    return indice >= 0 && indice < int(std::size(kLayouts)) ? QString::fromUtf8(kLayouts[indice])
                                                            : QStringLiteral("não informado");
}

// Counts the table's staged lines for the return, and gives 0 when the query returns no row.
int linhasDoRetorno(Conexao& c, double retorno) {
    Consulta q(c, "SELECT COUNT(*) FROM NORVA_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = :RETORNO");
    q.bind("RETORNO", sqlNumero(retorno)).exec();
    return q.next() ? q.valor(0).toInt() : 0;
}

struct Conta {
    // A layoutRetorno of -1 means the column was null.
    double sequencial = 0, empresa = 0, banco = 0, layoutRetorno = -1, utilizaCobreBemX = 0;
    QString numero, tipoRemessa;
};

std::optional<Conta> lerConta(Conexao& c, double sequencial) {
    Consulta q(c, "SELECT CC.SEQUENCIAL_CONTA_CORRENTE, CC.CODIGO_EMPRESA, CC.NUMERO_CONTA, A.CODIGO_BANCO,"
                  " CC.LAYOUT_RETORNO, COALESCE(CC.UTILIZA_COBREBEMX, 0) AS UTILIZA_COBREBEMX"
                  "\nFROM NORVA_FIN.CONTA_CORRENTE CC"
                  "\nJOIN NORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA"
                  "\nWHERE CC.SEQUENCIAL_CONTA_CORRENTE = CAST(:CONTA AS BIGINT)");
    q.bind("CONTA", sqlNumero(sequencial)).exec();
    if (!q.next()) return std::nullopt;
    Conta r;
    r.sequencial = q.numero("SEQUENCIAL_CONTA_CORRENTE");
    r.empresa = q.numero("CODIGO_EMPRESA");
    r.numero = q.texto("NUMERO_CONTA");
    r.banco = q.numero("CODIGO_BANCO");
    // A null layout is kept as -1 so that nomeLayout falls back to its default text.
    r.layoutRetorno = q.valor("LAYOUT_RETORNO").isNull() ? -1 : q.numero("LAYOUT_RETORNO");
    r.utilizaCobreBemX = q.numero("UTILIZA_COBREBEMX");
    r.tipoRemessa = retorno::TipoRemessaConta(c, qint64(r.sequencial));
    return r;
}

struct Retorno {
    double sequencial = 0, empresa = 0, banco = 0, conta = 0, excluido = 0, processado = 0;
};

std::optional<Retorno> lerRetorno(Conexao& c, double sequencial) {
    Consulta q(c,
               "SELECT R.SEQUENCIAL_RETORNO, R.CODIGO_EMPRESA, R.CODIGO_BANCO, R.SEQUENCIAL_CONTA_CORRENTE,"
               " R.EXCLUIDO"
               "\nFROM NORVA_FIN.RETORNO R WHERE R.SEQUENCIAL_RETORNO = CAST(:RETORNO AS BIGINT)");
    q.bind("RETORNO", sqlNumero(sequencial)).exec();
    if (!q.next()) return std::nullopt;
    // processado does not come from the row's columns. It is 1 or 0 according to
    // RetornoProcessado.
    return Retorno{
        q.numero("SEQUENCIAL_RETORNO"), q.numero("CODIGO_EMPRESA"),
        q.numero("CODIGO_BANCO"),       q.numero("SEQUENCIAL_CONTA_CORRENTE"),
        q.numero("EXCLUIDO"),           retorno::RetornoProcessado(c, qint64(sequencial)) ? 1.0 : 0.0};
}

// A new register row for the account, keyed from the sequence, as the register window inserts one.
Retorno criarRetorno(Conexao& c, const Conta& conta, const QString& arquivo) {
    Retorno r;
    // The key comes from the sequence before the insert. DATA gets the dialect's current-time
    // expression, not a bound value.
    r.sequencial = ProximoSequencial(c, "NORVA_FIN.SQ_RETORNO");
    r.empresa = conta.empresa;
    r.banco = conta.banco;
    r.conta = conta.sequencial;
    Consulta q(c, "INSERT INTO NORVA_FIN.RETORNO (SEQUENCIAL_RETORNO, CODIGO_EMPRESA, CODIGO_BANCO, DATA,"
                  " NOME_ARQUIVO, SEQUENCIAL_CONTA_CORRENTE, EXCLUIDO)"
                  "\nVALUES (:RETORNO, :EMPRESA, :BANCO, " +
                      c.dialeto().agora() + ", :ARQUIVO, :CONTA, 0)");
    q.bind("RETORNO", sqlNumero(r.sequencial))
        .bind("EMPRESA", sqlNumero(r.empresa))
        .bind("BANCO", sqlNumero(r.banco))
        .bind("ARQUIVO", arquivo)
        .bind("CONTA", sqlNumero(r.conta))
        .exec();
    return r;
}

// The progress of the reader, passed on.
class ProgressoRepassado : public ProgressoImportacao {
public:
    explicit ProgressoRepassado(ProgressoImportacao* destino) : destino_(destino) {}
    // The base is updated first so that this object's own maximo() and posicao() answer as well;
    // lerArquivo reads maximo() afterwards.
    void definirMaximo(int m) override {
        ProgressoImportacao::definirMaximo(m);
        if (destino_) destino_->definirMaximo(m);
    }
    void definirPosicao(int p) override {
        ProgressoImportacao::definirPosicao(p);
        if (destino_) destino_->definirPosicao(p);
    }

private:
    ProgressoImportacao* destino_;
};

// An empty function until instalarImportacaoServicoBoleto sets one; callers test it with its bool
// conversion.
ImportacaoServicoBoleto& importacaoServicoBoleto() {
    static ImportacaoServicoBoleto importacao;
    return importacao;
}

ResumoImportacao importarPeloServico(Conexao& c, const Retorno& r, const Conta& conta,
                                     const PedidoImportacao& p) {
    if (!importacaoServicoBoleto())
        throw Erro(
            QStringLiteral(
                "A conta corrente %1 recebe os retornos pelo PlugBoleto; importe-os na janela de retorno.")
                .arg(numeroComoTexto(conta.sequencial)));
    ResumoImportacao resumo;
    resumo.sequencialRetorno = r.sequencial;
    resumo.servicoBoleto = true;
    // When the user declines to overwrite, nothing changes and the summary is marked as refused.
    if (!ConfirmaSobreposicao(c, r.sequencial, p.substituir)) {
        resumo.recusado = true;
        return resumo;
    }
    importacaoServicoBoleto()(c, {r.sequencial, r.empresa, r.banco, r.conta}, p, resumo);
    return resumo;
}

} // namespace

bool ConfirmaSobreposicao(Conexao& c, double sequencialRetorno, bool substituir) {
    // No question is asked when replacing was requested or the return has no staged lines.
    if (substituir || linhasDoRetorno(c, sequencialRetorno) == 0) return true;
    // Only the yes button counts as consent.
    return dialogs().mensagem(texto::sobrepor, confirmacao) == BotaoSim;
}

void ExcluiLinhasRetorno(Conexao& c, double sequencialRetorno) {
    Consulta q(c, "DELETE FROM NORVA_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = :sequencial_retorno");
    q.bind("sequencial_retorno", sqlNumero(sequencialRetorno)).exec();
}

void instalarImportacaoServicoBoleto(ImportacaoServicoBoleto importacao) {
    importacaoServicoBoleto() = std::move(importacao);
}

QString nomeLeitorRetorno(TF_ArquivoRetornoDetalhe& f) {
    Conexao& c = f.conexao();
    Consulta q(c, "SELECT B.RETORNO_COBRANCA_ELETRONICA,"
                  "\n CASE WHEN EXISTS (SELECT 1 FROM NORVA_FIN.AGENCIA A"
                  "\n   JOIN NORVA_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_AGENCIA = A.SEQUENCIAL_AGENCIA"
                  "\n   WHERE A.CODIGO_BANCO = B.CODIGO_BANCO AND TRIM(C.RETORNO_COBRANCA_ELETRONICA) <> '')"
                  "\n THEN 1 ELSE 0 END AS RETORNO_COBRANCA_CONTA"
                  "\nFROM NORVA_FIN.BANCO B WHERE B.CODIGO_BANCO = CAST(:BANCO AS BIGINT)");
    q.bind("BANCO", sqlNumero(f.codigo_banco)).exec();
    // An unknown bank gives an empty name.
    if (!q.next()) return {};
    // The bank's reader is used when no account of that bank names its own reader.
    if (q.numero("RETORNO_COBRANCA_CONTA") == 0) return q.texto("RETORNO_COBRANCA_ELETRONICA");
    // Readers chosen per account need the account number, so an empty one is reported and the call
    // ends in Abort.
    if (aparar(f.registro.NUMERO_CONTA).isEmpty()) {
        f.ExibeMensagem(QStringLiteral("Por favor Informe uma Conta Corrente! "), alerta);
        throw Abort();
    }
    // Only the digits are read as the number; "12.345-6" gives 123456.
    const double numero = StrParaFloat(SomenteNumeros(f.registro.NUMERO_CONTA), 0);
    return f.BuscaRetornoCobrancaConta(f.codigo_banco, numero, f.SeqConta);
}

namespace {

// The reader over the file, into the frame's staging dataset, and the import entry of the log, all in one
// transaction: an import that fails, is refused or is killed half-way leaves the lines staged before it,
// never a part of the file; the return stays taken until the end, so a second import of it or its
// processing cannot run in between.
ResumoImportacao lerArquivo(Conexao& c, TF_ArquivoRetornoDetalhe& f, const PedidoImportacao& p,
                            const std::function<void()>& criarRetorno) {
    ResumoImportacao resumo;
    resumo.sequencialRetorno = f.registro.SEQUENCIAL_RETORNO;

    // The reader and the file first, so that a return whose reader cannot be found or whose file cannot
    // be read keeps its lines.
    LeitorRetorno leitor = nullptr;
    // A reader that cannot be loaded is rethrown for the window. Elsewhere it is reported here and
    // the call ends in Abort.
    try {
        resumo.leitor = nomeLeitorRetorno(f);
        leitor = leitorRetorno(resumo.leitor);
    } catch (const ErroCarregandoDll&) {
        if (p.janela) throw; // the window's dispatch says it
        dialogs().mensagem(texto::semLeitor, erro);
        throw Abort();
    }
    // A file that cannot be read is refused before anything changes. Its bytes stay with the return, so
    // that processing archives that file and no other.
    const QByteArray bytes = lerArquivoRetorno(p.arquivo);
    // The window path asks no question here.
    if (!p.janela && !ConfirmaSobreposicao(c, resumo.sequencialRetorno, p.substituir)) {
        resumo.recusado = true;
        return resumo;
    }
    const qint64 existente = qint64(resumo.sequencialRetorno);
    // A return not yet created (key 0) has no earlier lines: the stamp is empty and antes is 0.
    const CarimboLinhas visto = existente > 0 ? carimboLinhas(c, existente) : CarimboLinhas{};
    const int antes = int(visto.linhas);

    // Built before the hooks below are replaced, so it saves the frame's earlier hooks and puts
    // them back when lerArquivo leaves.
    DesfazImportacao desfaz(c, f);
    f.conteudoImportado = bytes;
    // The transaction starts with the first line the reader stages: a file it refuses before that was
    // told with no lock held.
    f.aoIniciarGravacao = [&] {
        c.iniciarTransacao();
        if (existente > 0) {
            travarRetorno(c, existente, EsperaRetorno::Recusar, &visto);
            // Checked again once the lock is held, since the earlier check ran without it.
            if (const auto r = lerRetorno(c, double(existente)); r && r->processado > 0)
                throw Erro(texto::jaProcessado.arg(numeroComoTexto(r->sequencial)));
        }
        if (criarRetorno) {
            criarRetorno();
            // The summary takes the key of the return that was just created.
            resumo.sequencialRetorno = f.registro.SEQUENCIAL_RETORNO;
        }
        // The deletion is inside the transaction, so a rollback brings the earlier lines back.
        ExcluiLinhasRetorno(c, f.registro.SEQUENCIAL_RETORNO);
    };

    // The reader appends to an empty dataset; the table keeps the earlier lines until the first new one.
    f.abrirRetorno();
    f.cdsRetorno.fechar();
    // The -1 matches no return, so the dataset opens empty.
    f.cdsRetorno.definirParametro("sequencial_retorno", qlonglong(-1));
    f.cdsRetorno.abrir();
    f.estatistica = {};
    ProgressoRepassado progresso(p.progresso);
    if (!p.janela) {
        // The table keeps the rows; a long file must not grow the memory.
        f.cdsRetorno.definirManterLinhasGravadas(false);
        // The progress is replaced only outside the window; desfaz puts back the earlier pointer.
        f.ProgressaoImportacao = &progresso;
    }
    if (p.observacao)
        f.aoGravarLinha = [&](int linha, const QString& obs) {
            if (!obs.isEmpty()) p.observacao(linha, obs);
        };
    TF_ArquivoRetornoDetalhe* form = &f;
    // The reader receives the address of a pointer to the frame.
    leitor(&form);

    // From the window, the maximum comes from the frame's own progress; otherwise it comes from
    // the forwarding object.
    resumo.linhasArquivo = p.janela ? f.ProgressaoImportacao->maximo() : progresso.maximo();
    resumo.estatistica = f.estatistica;
    // The function returns without a commit, so desfaz's destructor rolls back the deletion and
    // any return created.
    if (f.estatistica.linhasGravadas == 0) {
        // Nothing of the file: the transaction goes back (with a return created for it) in `desfaz`.
        resumo.nadaImportado = true;
        resumo.mensagem = mensagemNadaImportado(p.arquivo, f.codigo_banco, f.rgLayout, antes > 0);
        return resumo;
    }
    guardarArquivoRetorno(c, qint64(resumo.sequencialRetorno), bytes);
    LogRetorno(c, qint64(resumo.sequencialRetorno))
        .registrarImportacao(p.arquivo, linhasDoRetorno(c, resumo.sequencialRetorno));
    c.commit();
    // After concluir, the destructor only restores the hooks.
    desfaz.concluir();
    // The window shows what was staged; elsewhere the frame goes with the import, and reading every staged
    // line back would only cost the time and memory of the file again.
    if (p.janela) f.abrirRetorno();
    return resumo;
}

} // namespace

// Saves the frame's progress and hooks as they are at construction.
DesfazImportacao::DesfazImportacao(Conexao& c, TF_ArquivoRetornoDetalhe& f)
    : c_(c), f_(f), progresso_(f.ProgressaoImportacao), aoIniciarGravacao_(f.aoIniciarGravacao),
      aoGravarLinha_(f.aoGravarLinha) {}

// The hooks and progress are put back whether or not the import succeeded.
DesfazImportacao::~DesfazImportacao() {
    f_.aoIniciarGravacao = std::move(aoIniciarGravacao_);
    f_.ProgressaoImportacao = progresso_;
    f_.aoGravarLinha = std::move(aoGravarLinha_);
    f_.conteudoImportado.reset();
    if (concluido_) return;
    // A row still being inserted is cancelled before the rollback.
    if (f_.cdsRetorno.estado() == ClientDataset::Estado::Insercao) f_.cdsRetorno.cancel();
    // The failure that is unwinding is the one to report; a failure here as well leaves the dataset
    // closed, and the window's next load shows the table.
    try {
        // No transaction is open when the reader refused the file before its first line; then only
        // the dataset is reopened.
        if (c_.emTransacao()) c_.rollback();
        f_.abrirRetorno();
    } catch (const std::exception&) {
        f_.cdsRetorno.fechar();
    }
}

QString mensagemNadaImportado(const QString& arquivo, double banco, int layout, bool linhasMantidas) {
    QString m =
        texto::nadaImportado.arg(QFileInfo(arquivo).fileName(), numeroComoTexto(banco), nomeLayout(layout));
    if (linhasMantidas) m += texto::linhasMantidas;
    return m;
}

void verificarCaminhoRetorno(const QString& caminho) {
    // The check counts characters of the path, not bytes.
    if (caminho.size() > kCaminhoMaximoRetorno)
        throw Erro(texto::caminhoLongo.arg(caminho.size()).arg(kCaminhoMaximoRetorno));
}

ResumoImportacao importarRetorno(Conexao& c, const PedidoImportacao& p) {
    // A request that only consults skips the path check.
    if (!p.somenteConsulta) verificarCaminhoRetorno(p.arquivo);
    // From the window, only the processed flag is checked; the account checks below apply to host
    // requests.
    if (p.janela) {
        const std::optional<Retorno> r = lerRetorno(c, p.janela->registro.SEQUENCIAL_RETORNO);
        if (r && r->processado > 0) throw Erro(texto::jaProcessado.arg(numeroComoTexto(r->sequencial)));
        return lerArquivo(c, *p.janela, p, {});
    }

    // The register row: an existing return, or a new one for the account.
    std::optional<Conta> conta;
    if (p.contaCorrente > 0) {
        conta = lerConta(c, p.contaCorrente);
        if (!conta)
            throw Erro(
                QStringLiteral("Conta corrente %1 não encontrada.").arg(numeroComoTexto(p.contaCorrente)));
    }
    Retorno r;
    bool novo = false;
    if (p.sequencialRetorno > 0) {
        const auto lido = lerRetorno(c, p.sequencialRetorno);
        if (!lido)
            throw Erro(
                QStringLiteral("Retorno %1 não encontrado.").arg(numeroComoTexto(p.sequencialRetorno)));
        r = *lido;
        // A return that belongs to another account is refused.
        if (conta && r.conta > 0 && r.conta != conta->sequencial)
            throw Erro(QStringLiteral("O retorno %1 é da conta corrente %2.")
                           .arg(numeroComoTexto(r.sequencial), numeroComoTexto(r.conta)));
        // A return without an account only takes an account of the same bank.
        if (conta && r.conta <= 0 && conta->banco != r.banco)
            throw Erro(QStringLiteral("A conta corrente %1 não é do banco %2 do retorno.")
                           .arg(numeroComoTexto(conta->sequencial), numeroComoTexto(r.banco)));
    } else if (p.somenteConsulta) {
        throw Erro(QStringLiteral("Informe o retorno a consultar."));
    } else if (conta) {
        // Created only once the import can go on (below).
        novo = true;
        r.empresa = conta->empresa;
        r.banco = conta->banco;
        r.conta = conta->sequencial;
    } else {
        throw Erro(QStringLiteral("Informe o retorno ou a conta corrente."));
    }
    if (r.excluido > 0)
        throw Erro(QStringLiteral("O retorno %1 foi excluído; não é possível importar.")
                       .arg(numeroComoTexto(r.sequencial)));
    if (r.processado > 0) throw Erro(texto::jaProcessado.arg(numeroComoTexto(r.sequencial)));
    // When the request named no account, the return's own account is used.
    if (!conta && r.conta > 0) conta = lerConta(c, r.conta);
    if (!conta) {
        dialogs().mensagem(QStringLiteral("Cota Corrente não informada! Por favor, verifique! "), erro);
        throw Abort();
    }
    // The remittance types PM and PA mean the account's returns come through the boleto service.
    const bool servico = conta->tipoRemessa == u"PM" || conta->tipoRemessa == u"PA";
    if (!servico && p.somenteConsulta)
        throw Erro(QStringLiteral("A conta corrente %1 não recebe os retornos pelo PlugBoleto; não há o que "
                                  "consultar.")
                       .arg(numeroComoTexto(conta->sequencial)));
    if (!servico && conta->utilizaCobreBemX == 1)
        throw Erro(QStringLiteral("A conta corrente %1 importa os retornos pelo componente de cobrança; "
                                  "importe-os na janela de retorno.")
                       .arg(numeroComoTexto(conta->sequencial)));
    if (servico && !importacaoServicoBoleto())
        throw Erro(
            QStringLiteral(
                "A conta corrente %1 recebe os retornos pelo PlugBoleto; importe-os na janela de retorno.")
                .arg(numeroComoTexto(conta->sequencial)));
    // An existing return without an account gets the one asked for.
    auto gravarConta = [&] {
        // Runs only for an existing return when the request named an account that differs from the
        // return's.
        if (novo || !(p.contaCorrente > 0) || r.conta == conta->sequencial) return;
        Consulta q(c, "UPDATE NORVA_FIN.RETORNO SET SEQUENCIAL_CONTA_CORRENTE = :CONTA"
                      " WHERE SEQUENCIAL_RETORNO = :RETORNO");
        q.bind("CONTA", sqlNumero(conta->sequencial)).bind("RETORNO", sqlNumero(r.sequencial)).exec();
        r.conta = conta->sequencial;
    };
    // A return created here goes again when its import fails or stages nothing.
    auto desfazerNovo = [&] {
        // Only a return created during this call is deleted.
        if (!novo || r.sequencial <= 0) return;
        // The lines are deleted first, then the return's row.
        for (const char* tabela : {"NORVA_FIN.ARQUIVO_RETORNO", "NORVA_FIN.RETORNO"}) {
            Consulta q(c, QStringLiteral("DELETE FROM %1 WHERE SEQUENCIAL_RETORNO = :RETORNO")
                              .arg(QLatin1String(tabela)));
            q.bind("RETORNO", sqlNumero(r.sequencial)).exec();
        }
    };

    if (servico) {
        // On the service path the return is created right away, outside lerArquivo's transaction.
        if (novo) r = criarRetorno(c, *conta, p.arquivo);
        gravarConta();
        try {
            return importarPeloServico(c, r, *conta, p);
        } catch (...) {
            // Once the service took the file the return keeps its protocol, to be consulted again.
            if (plugboleto::BuscaTokenRetornoPlugBoleto(c, int(r.sequencial)).isEmpty()) desfazerNovo();
            throw;
        }
    }

    TF_ArquivoRetornoDetalhe f(c);
    f.registro.SEQUENCIAL_RETORNO = r.sequencial;
    f.registro.CODIGO_BANCO = r.banco;
    f.registro.SEQUENCIAL_CONTA_CORRENTE = conta->sequencial;
    f.registro.CODIGO_EMPRESA = r.empresa;
    f.registro.NUMERO_CONTA = conta->numero;
    f.codigo_banco = r.banco;
    f.rgLayout = int(conta->layoutRetorno);
    f.ArquivoImportado = p.arquivo;
    try {
        // This runs as the frame's aoIniciarGravacao, so a new return is created only when the
        // reader stages its first line, and inside the transaction.
        ResumoImportacao resumo = lerArquivo(c, f, p, [&] {
            if (novo) {
                r = criarRetorno(c, *conta, p.arquivo);
                f.registro.SEQUENCIAL_RETORNO = r.sequencial;
            }
            gravarConta();
        });
        if (resumo.nadaImportado) desfazerNovo();
        // A new return with nothing imported is reported as key 0.
        if (resumo.nadaImportado && novo) resumo.sequencialRetorno = 0;
        return resumo;
    } catch (...) {
        desfazerNovo();
        throw;
    }
}

} // namespace cobranca::retorno

namespace {

// Passes each change of maximum or position on to the host's callback, together with the host's
// context.
class ProgressoC : public cobranca::ProgressoImportacao {
public:
    explicit ProgressoC(const CobrancaPedidoImportacao& p) : p_(p) {}
    void definirMaximo(int m) override {
        ProgressoImportacao::definirMaximo(m);
        p_.progresso(posicao(), m, p_.contexto);
    }
    void definirPosicao(int pos) override {
        ProgressoImportacao::definirPosicao(pos);
        p_.progresso(pos, maximo(), p_.contexto);
    }

private:
    const CobrancaPedidoImportacao& p_;
};

// Passes every message on and keeps the last one shown: a refusal that unwinds silently after its
// message still tells the host why.
class DialogsGravados : public cobranca::Dialogs {
public:
    explicit DialogsGravados(std::shared_ptr<cobranca::Dialogs> d) : d_(std::move(d)) {}
    int mensagem(const QString& texto, int tipo) override {
        // Confirmation texts are not recorded, so ultima holds the last notice or error shown.
        if (tipo != cobranca::confirmacao) ultima = texto;
        return d_->mensagem(texto, tipo);
    }
    int confirmar(const QString& texto, const QString& titulo) override {
        return d_->confirmar(texto, titulo);
    }
    int mensagemTitulada(const QString& texto, int tipo, const QString& titulo) override {
        if (tipo != cobranca::confirmacao) ultima = texto;
        return d_->mensagemTitulada(texto, tipo, titulo);
    }
    int confirmarCancelavel(const QString& texto) override { return d_->confirmarCancelavel(texto); }
    QString abrirArquivo(const QString& t, const QString& f, const QString& p) override {
        return d_->abrirArquivo(t, f, p);
    }
    QString salvarArquivo(const QString& t, const QString& f, const QString& e) override {
        return d_->salvarArquivo(t, f, e);
    }
    QString ultima;

private:
    std::shared_ptr<cobranca::Dialogs> d_;
};

// Copies at most N-1 bytes of the UTF-8 text and ends it with a zero; with N = 8, a 10-byte text
// keeps 7 bytes.
template <size_t N> void copiar(char (&destino)[N], const QString& texto) {
    const QByteArray b = texto.toUtf8().left(qsizetype(N) - 1);
    std::memcpy(destino, b.constData(), size_t(b.size()));
    destino[b.size()] = 0;
}

} // namespace

int cobranca_importar_retorno(const CobrancaPedidoImportacao* pedido, CobrancaResumoImportacao* resumo) {
    using namespace cobranca;
    if (!pedido) throw Erro(QStringLiteral("Pedido de importação não informado."));
    retorno::PedidoImportacao p;
    p.sequencialRetorno = pedido->sequencialRetorno;
    p.contaCorrente = pedido->contaCorrente;
    // A null file pointer is read as an empty path.
    p.arquivo = QString::fromUtf8(pedido->arquivo ? pedido->arquivo : "");
    // The log names the file wherever the command that processes it later runs from.
    if (!p.arquivo.isEmpty()) p.arquivo = QFileInfo(p.arquivo).absoluteFilePath();
    p.substituir = pedido->substituir != 0;
    p.somenteConsulta = pedido->somenteConsulta != 0;
    std::optional<ProgressoC> progresso;
    // The optional keeps the ProgressoC alive for the whole call while p holds a pointer to it.
    if (pedido->progresso) p.progresso = &progresso.emplace(*pedido);
    if (pedido->observacao)
        p.observacao = [pedido](int linha, const QString& texto) {
            pedido->observacao(linha, texto.toUtf8().constData(), pedido->contexto);
        };
    // The dialogs that were installed are kept and put back on every way out below.
    const std::shared_ptr<Dialogs> anterior = instalarDialogs(nullptr);
    const auto gravados = std::make_shared<DialogsGravados>(anterior);
    instalarDialogs(gravados);
    retorno::ResumoImportacao r;
    // A failure still fills the summary's message (and the return, when the request named one) before
    // it goes on to the host.
    auto falha = [&](const QString& mensagem) {
        // Nothing is filled when the host passed no summary.
        if (!resumo) return;
        std::memset(resumo, 0, sizeof *resumo);
        resumo->sequencialRetorno = pedido->sequencialRetorno > 0 ? pedido->sequencialRetorno : 0;
        copiar(resumo->mensagem, mensagem);
    };
    try {
        r = retorno::importarRetorno(DBXConnection(), p);
    } catch (const Abort&) {
        // Abort carries no text, so the last message shown stands in as the reason.
        falha(gravados->ultima);
        instalarDialogs(anterior);
        throw;
    } catch (const Erro& e) {
        falha(e.mensagem());
        instalarDialogs(anterior);
        throw;
    }
    instalarDialogs(anterior);
    if (resumo) {
        std::memset(resumo, 0, sizeof *resumo);
        resumo->sequencialRetorno = r.sequencialRetorno;
        copiar(resumo->leitor, r.leitor);
        resumo->linhasArquivo = r.linhasArquivo;
        resumo->linhasGravadas = r.estatistica.linhasGravadas;
        resumo->linhasCanceladas = r.estatistica.linhasCanceladas;
        resumo->titulosEncontrados = r.estatistica.titulosEncontrados;
        resumo->contasEncontradas = r.estatistica.contasEncontradas;
        resumo->comObservacao = r.estatistica.comObservacao;
        resumo->servicoBoleto = r.servicoBoleto ? 1 : 0;
        copiar(resumo->protocolo, r.protocolo);
        resumo->conciliadas = r.conciliadas;
        resumo->naoConciliadas = r.naoConciliadas;
        copiar(resumo->mensagem, r.mensagem);
    }
    // Returns 1 when refused, 2 when nothing was imported and 0 on success; Erro and Abort go on
    // to the caller.
    if (r.recusado) return 1;
    return r.nadaImportado ? 2 : 0;
}
