/*
 * Imports a bank return file without the return window. It first finds or creates the RETORNO row
 * from the request's return and/or checking account, then refuses rows that are deleted or already
 * processed. Accounts whose TIPO_REMESSA is PM or PA go to the boleto-service import installed
 * through instalarImportacaoServicoBoleto. Every other account goes to the bank's reader, which is
 * resolved before any staged ARQUIVO_RETORNO line is deleted and is run on a
 * TF_ArquivoRetornoDetalhe filled from the row and account. The C entry point at the end turns a C
 * request and its callbacks into this path and copies the summary into a fixed-size struct.
 */
#include "retorno/importacao.h"

#include "cobranca/retorno.h"
#include "retorno/conversoes.h"
#include "retorno/despacho.h"
#include "retorno/sql_retorno.h"
#include "session/conexao.h"
#include "session/consulta.h"
#include "session/global_library.h"
#include "session/utilitarios.h"
#include "text/campos.h"
#include "text/dialogs.h"

#include <cstring>

namespace cobranca::retorno {

namespace {

// Account fields the import needs; layoutRetorno stays -1 when the column is null so that "no
// layout" differs from layout 0.
struct Conta {
    double sequencial = 0, empresa = 0, banco = 0, layoutRetorno = -1, utilizaCobreBemX = 0;
    QString numero, tipoRemessa;
};

// Reads one account joined to its agency for the bank code, or nullopt when no row matches. A null
// UTILIZA_COBREBEMX reads as 0 through COALESCE, and TIPO_REMESSA is trimmed so padded values
// still compare equal to "PM" or "PA".
std::optional<Conta> lerConta(Conexao& c, double sequencial) {
    Consulta q(c,
               "SELECT CC.SEQUENCIAL_CONTA_CORRENTE, CC.CODIGO_EMPRESA, CC.NUMERO_CONTA, A.CODIGO_BANCO,"
               " CC.LAYOUT_RETORNO, COALESCE(CC.UTILIZA_COBREBEMX, 0) AS UTILIZA_COBREBEMX, CC.TIPO_REMESSA"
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
    r.layoutRetorno = q.valor("LAYOUT_RETORNO").isNull() ? -1 : q.numero("LAYOUT_RETORNO");
    r.utilizaCobreBemX = q.numero("UTILIZA_COBREBEMX");
    r.tipoRemessa = aparar(q.texto("TIPO_REMESSA"));
    return r;
}

// excluido and processado are only tested for being above 0, which refuses the import.
struct Retorno {
    double sequencial = 0, empresa = 0, banco = 0, conta = 0, excluido = 0, processado = 0;
};

// PROCESSADO is the largest flag over the return's log rows, with null flags counting as 0, so a
// single processed log row marks the whole return as processed.
std::optional<Retorno> lerRetorno(Conexao& c, double sequencial) {
    Consulta q(c,
               "SELECT R.SEQUENCIAL_RETORNO, R.CODIGO_EMPRESA, R.CODIGO_BANCO, R.SEQUENCIAL_CONTA_CORRENTE,"
               " R.EXCLUIDO,"
               "\n (SELECT MAX(COALESCE(L.PROCESSADO, 0)) FROM NORVA_FIN.LOG_RETORNO L"
               "\n   WHERE L.SEQUENCIAL_RETORNO = R.SEQUENCIAL_RETORNO) AS PROCESSADO"
               "\nFROM NORVA_FIN.RETORNO R WHERE R.SEQUENCIAL_RETORNO = CAST(:RETORNO AS BIGINT)");
    q.bind("RETORNO", sqlNumero(sequencial)).exec();
    if (!q.next()) return std::nullopt;
    // The values follow the member order of Retorno: sequencial, empresa, banco, conta, excluido,
    // processado.
    return Retorno{q.numero("SEQUENCIAL_RETORNO"), q.numero("CODIGO_EMPRESA"),
                   q.numero("CODIGO_BANCO"),       q.numero("SEQUENCIAL_CONTA_CORRENTE"),
                   q.numero("EXCLUIDO"),           q.numero("PROCESSADO")};
}

// A new register row for the account, keyed from the sequence, as the register window inserts one.
Retorno criarRetorno(Conexao& c, const Conta& conta, const QString& arquivo) {
    Retorno r;
    // The key is taken from the sequence before the insert so that the caller gets it back without
    // re-reading. The date is the dialect's current-time expression spliced into the SQL, not a
    // bound value. excluido and processado stay 0 here, as for a row with no log.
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
    // destino may be null; the base class still keeps maximum and position, and importarRetorno
    // later reads the maximum as the file's line count.
    explicit ProgressoRepassado(ProgressoImportacao* destino) : destino_(destino) {}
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

// A function-local static, so the installed import lives for the whole process and starts out
// empty until something is installed.
ImportacaoServicoBoleto& importacaoServicoBoleto() {
    static ImportacaoServicoBoleto importacao;
    return importacao;
}

// Staged lines of the return are replaced only on the caller's word, as for a file.
bool substituirLinhas(Conexao& c, double retorno, bool substituir) {
    // Returns true without asking when the count gives no row, no lines are staged, or the caller
    // asked to replace. Otherwise it returns true only when the user answers Yes. It deletes
    // nothing itself.
    Consulta q(c, "SELECT COUNT(*) FROM NORVA_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = :RETORNO");
    q.bind("RETORNO", sqlNumero(retorno)).exec();
    if (!q.next() || q.valor(0).toLongLong() == 0 || substituir) return true;
    return dialogs().mensagem(QStringLiteral("Deseja realmente sobrepor os registros já carregados?\n\n"
                                             "OBS: TODOS OS REGISTROS DESSE RETORNO SERÃO APAGADOS!"),
                              confirmacao) == BotaoSim;
}

ResumoImportacao importarPeloServico(Conexao& c, const Retorno& r, const Conta& conta,
                                     const PedidoImportacao& p) {
    // An unset import means no service can take this account's returns, so the request fails
    // instead of falling through to a bank reader.
    if (!importacaoServicoBoleto())
        throw Erro(
            QStringLiteral(
                "A conta corrente %1 recebe os retornos pelo PlugBoleto; importe-os na janela de retorno.")
                .arg(numeroComoTexto(conta.sequencial)));
    ResumoImportacao resumo;
    resumo.sequencialRetorno = r.sequencial;
    resumo.servicoBoleto = true;
    // On refusal the summary carries only the return's key and the service flag, with recusado
    // set.
    if (!substituirLinhas(c, r.sequencial, p.substituir)) {
        resumo.recusado = true;
        return resumo;
    }
    // The service gets the return's key fields, the request, and the summary it is to fill in.
    importacaoServicoBoleto()(c, {r.sequencial, r.empresa, r.banco, r.conta}, p, resumo);
    return resumo;
}

} // namespace

void instalarImportacaoServicoBoleto(ImportacaoServicoBoleto importacao) {
    // Replaces any import installed before.
    importacaoServicoBoleto() = std::move(importacao);
}

// The bank's RETORNO_COBRANCA_ELETRONICA names the reader, unless some account of that bank has a
// non-blank reader of its own. In that case the form's account number picks the reader through
// BuscaRetornoCobrancaConta. An unknown bank gives an empty name.
QString nomeLeitorRetorno(TF_ArquivoRetornoDetalhe& f) {
    Conexao& c = f.conexao();
    Consulta q(c, "SELECT B.RETORNO_COBRANCA_ELETRONICA,"
                  "\n CASE WHEN EXISTS (SELECT 1 FROM NORVA_FIN.AGENCIA A"
                  "\n   JOIN NORVA_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_AGENCIA = A.SEQUENCIAL_AGENCIA"
                  "\n   WHERE A.CODIGO_BANCO = B.CODIGO_BANCO AND TRIM(C.RETORNO_COBRANCA_ELETRONICA) <> '')"
                  "\n THEN 1 ELSE 0 END AS RETORNO_COBRANCA_CONTA"
                  "\nFROM NORVA_FIN.BANCO B WHERE B.CODIGO_BANCO = CAST(:BANCO AS BIGINT)");
    q.bind("BANCO", sqlNumero(f.codigo_banco)).exec();
    if (!q.next()) return {};
    if (q.numero("RETORNO_COBRANCA_CONTA") == 0) return q.texto("RETORNO_COBRANCA_ELETRONICA");
    // When accounts name their own readers, an empty account number cannot pick one, so the user
    // is alerted and the import is aborted.
    if (aparar(f.registro.NUMERO_CONTA).isEmpty()) {
        f.ExibeMensagem(QStringLiteral("Por favor Informe uma Conta Corrente! "), alerta);
        throw Abort();
    }
    // For example, "12.345-6" is reduced to "123456" and read as 123456; text that does not
    // convert gives 0.
    const double numero = StrParaFloat(SomenteNumeros(f.registro.NUMERO_CONTA), 0);
    return f.BuscaRetornoCobrancaConta(f.codigo_banco, numero, f.SeqConta);
}

ResumoImportacao importarRetorno(Conexao& c, const PedidoImportacao& p) {
    // The register row: an existing return, or a new one for the account.
    std::optional<Conta> conta;
    // A contaCorrente of 0 or below means no account was given.
    if (p.contaCorrente > 0) {
        conta = lerConta(c, p.contaCorrente);
        if (!conta)
            throw Erro(
                QStringLiteral("Conta corrente %1 não encontrada.").arg(numeroComoTexto(p.contaCorrente)));
    }
    Retorno r;
    if (p.sequencialRetorno > 0) {
        const auto lido = lerRetorno(c, p.sequencialRetorno);
        if (!lido)
            throw Erro(
                QStringLiteral("Retorno %1 não encontrado.").arg(numeroComoTexto(p.sequencialRetorno)));
        r = *lido;
        // A given account must be the return's own account, unless the return has none yet.
        if (conta && r.conta > 0 && r.conta != conta->sequencial)
            throw Erro(QStringLiteral("O retorno %1 é da conta corrente %2.")
                           .arg(numeroComoTexto(r.sequencial), numeroComoTexto(r.conta)));
        // A return without an account takes the given one when the banks match. The UPDATE runs
        // before the deleted and processed checks below, so the row stays attached even if those
        // checks then throw.
        if (conta && r.conta <= 0) {
            if (conta->banco != r.banco)
                throw Erro(QStringLiteral("A conta corrente %1 não é do banco %2 do retorno.")
                               .arg(numeroComoTexto(conta->sequencial), numeroComoTexto(r.banco)));
            Consulta q(c, "UPDATE NORVA_FIN.RETORNO SET SEQUENCIAL_CONTA_CORRENTE = :CONTA"
                          " WHERE SEQUENCIAL_RETORNO = :RETORNO");
            q.bind("CONTA", sqlNumero(conta->sequencial)).bind("RETORNO", sqlNumero(r.sequencial)).exec();
            r.conta = conta->sequencial;
        }
    } else if (p.somenteConsulta) {
        throw Erro(QStringLiteral("Informe o retorno a consultar."));
    } else if (conta) {
        r = criarRetorno(c, *conta, p.arquivo);
    } else {
        throw Erro(QStringLiteral("Informe o retorno ou a conta corrente."));
    }
    // These checks also run for a row created just now, where both fields are 0 and so pass.
    if (r.excluido > 0)
        throw Erro(QStringLiteral("O retorno %1 foi excluído; não é possível importar.")
                       .arg(numeroComoTexto(r.sequencial)));
    if (r.processado > 0)
        throw Erro(QStringLiteral("O retorno %1 já foi processado; não é possível importar.")
                       .arg(numeroComoTexto(r.sequencial)));
    // Without a given account the return's own account is read. If that lookup finds nothing,
    // conta stays empty and the import ends with a dialog and Abort.
    if (!conta && r.conta > 0) conta = lerConta(c, r.conta);
    if (!conta) {
        dialogs().mensagem(QStringLiteral("Cota Corrente não informada! Por favor, verifique! "), erro);
        throw Abort();
    }
    // PM and PA accounts use the service whether or not somenteConsulta is set; only for them is a
    // query-only request valid.
    if (conta->tipoRemessa == u"PM" || conta->tipoRemessa == u"PA")
        return importarPeloServico(c, r, *conta, p);
    if (p.somenteConsulta)
        throw Erro(QStringLiteral("A conta corrente %1 não recebe os retornos pelo PlugBoleto; não há o que "
                                  "consultar.")
                       .arg(numeroComoTexto(conta->sequencial)));
    if (conta->utilizaCobreBemX == 1)
        throw Erro(QStringLiteral("A conta corrente %1 importa os retornos pelo componente de cobrança; "
                                  "importe-os na janela de retorno.")
                       .arg(numeroComoTexto(conta->sequencial)));

    // The form is filled as the detail window would fill it, so that the reader sees the same
    // registro, bank, layout and file name.
    TF_ArquivoRetornoDetalhe f(c);
    f.registro.SEQUENCIAL_RETORNO = r.sequencial;
    f.registro.CODIGO_BANCO = r.banco;
    f.registro.SEQUENCIAL_CONTA_CORRENTE = r.conta;
    f.registro.CODIGO_EMPRESA = r.empresa;
    f.registro.NUMERO_CONTA = conta->numero;
    f.codigo_banco = r.banco;
    f.rgLayout = int(conta->layoutRetorno);
    f.ArquivoImportado = p.arquivo;

    ResumoImportacao resumo;
    resumo.sequencialRetorno = r.sequencial;

    // The reader first, so that a return whose reader cannot be found keeps its lines.
    LeitorRetorno leitor = nullptr;
    // Only ErroCarregandoDll becomes a message and Abort; any other exception from finding or
    // loading the reader passes on. No staged line has been touched at this point.
    try {
        resumo.leitor = nomeLeitorRetorno(f);
        leitor = leitorRetorno(resumo.leitor);
    } catch (const ErroCarregandoDll&) {
        dialogs().mensagem(QStringLiteral("Não foi possível Importar os títulos do arquivo retorno!"), erro);
        throw Abort();
    }

    // The first open shows whether lines are already staged; the second open, after the DELETE,
    // leaves the dataset empty before the reader starts writing.
    f.abrirRetorno();
    if (!f.cdsRetorno.vazio() && !p.substituir) {
        const int resposta =
            f.ExibeMensagem(QStringLiteral("Deseja realmente sobrepor os registros já carregados?\n\n"
                                           "OBS: TODOS OS REGISTROS DESSE RETORNO SERÃO APAGADOS!"),
                            confirmacao);
        if (resposta != BotaoSim) {
            resumo.recusado = true;
            return resumo;
        }
    }
    {
        Consulta q(c, "DELETE FROM NORVA_FIN.ARQUIVO_RETORNO WHERE SEQUENCIAL_RETORNO = :sequencial_retorno");
        q.bind("sequencial_retorno", sqlNumero(r.sequencial)).exec();
    }
    f.abrirRetorno();
    // The table keeps the rows; a long file must not grow the memory.
    f.cdsRetorno.definirManterLinhasGravadas(false);
    // The progress object lives on this stack frame for the whole reader run. Each change is
    // passed on to p.progress when that is set.
    ProgressoRepassado progresso(p.progresso);
    f.ProgressaoImportacao = &progresso;
    // The callback reports every posted row whose OBS_IMPORTACAO is non-empty, together with that
    // row's LINHA.
    if (p.observacao)
        f.cdsRetorno.afterPost = [&](ClientDataset& ds) {
            const QString obs = ds.texto("OBS_IMPORTACAO");
            if (!obs.isEmpty()) p.observacao(int(ds.inteiro("LINHA")), obs);
        };

    TF_ArquivoRetornoDetalhe* form = &f;
    // The reader takes the address of a pointer to the form, so the form is handed over by
    // reference and keeps its ownership here.
    leitor(&form);

    // The line count is the maximum the reader set on the progress object.
    resumo.linhasArquivo = progresso.maximo();
    resumo.estatistica = f.estatistica;
    return resumo;
}

} // namespace cobranca::retorno

namespace {

// Passes each progress change to the C callback as position, maximum and context. It holds a
// reference to the request, so it must not outlive the request; here it lives only inside
// cobranca_importar_retorno.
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

} // namespace

// A null request throws, a null arquivo becomes empty, and non-zero flags become true. The
// progress adapter exists only when a callback is given. The summary is zeroed before the copy, so
// each text is cut to its buffer size minus one and stays NUL-terminated. Returns 1 when the user
// kept the staged lines, otherwise 0.
int cobranca_importar_retorno(const CobrancaPedidoImportacao* pedido, CobrancaResumoImportacao* resumo) {
    using namespace cobranca;
    if (!pedido) throw Erro(QStringLiteral("Pedido de importação não informado."));
    retorno::PedidoImportacao p;
    p.sequencialRetorno = pedido->sequencialRetorno;
    p.contaCorrente = pedido->contaCorrente;
    p.arquivo = QString::fromUtf8(pedido->arquivo ? pedido->arquivo : "");
    p.substituir = pedido->substituir != 0;
    p.somenteConsulta = pedido->somenteConsulta != 0;
    std::optional<ProgressoC> progresso;
    if (pedido->progresso) p.progresso = &progresso.emplace(*pedido);
    if (pedido->observacao)
        p.observacao = [pedido](int linha, const QString& texto) {
            // The UTF-8 buffer is a temporary, so the text pointer is valid only during the
            // callback.
            pedido->observacao(linha, texto.toUtf8().constData(), pedido->contexto);
        };
    const retorno::ResumoImportacao r = retorno::importarRetorno(DBXConnection(), p);
    if (resumo) {
        std::memset(resumo, 0, sizeof *resumo);
        resumo->sequencialRetorno = r.sequencialRetorno;
        // For example, with a 32-byte leitor buffer a 40-byte name is cut to 31 bytes, and the
        // last byte stays 0 from the memset.
        const QByteArray leitor = r.leitor.toUtf8().left(sizeof resumo->leitor - 1);
        std::memcpy(resumo->leitor, leitor.constData(), size_t(leitor.size()));
        resumo->linhasArquivo = r.linhasArquivo;
        resumo->linhasGravadas = r.estatistica.linhasGravadas;
        resumo->linhasCanceladas = r.estatistica.linhasCanceladas;
        resumo->titulosEncontrados = r.estatistica.titulosEncontrados;
        resumo->contasEncontradas = r.estatistica.contasEncontradas;
        resumo->comObservacao = r.estatistica.comObservacao;
        resumo->servicoBoleto = r.servicoBoleto ? 1 : 0;
        const QByteArray protocolo = r.protocolo.toUtf8().left(sizeof resumo->protocolo - 1);
        std::memcpy(resumo->protocolo, protocolo.constData(), size_t(protocolo.size()));
        resumo->conciliadas = r.conciliadas;
        resumo->naoConciliadas = r.naoConciliadas;
    }
    return r.recusado ? 1 : 0;
}
