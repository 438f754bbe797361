// The title and account a return line speaks of.
#include "retorno/arquivo_retorno_detalhe.h"

#include "retorno/conversoes.h"
#include "retorno/lote_importacao.h"
#include "retorno/sql_retorno.h"
#include "session/conexao.h"
#include "session/consulta.h"
#include "text/campos.h"

#include <vector>

namespace cobranca {

using namespace retorno;

namespace {

// The bank number as the bank prints it, for titles whose carteira has the company print the boleto: one
// row per bank rule (functions of NORVA_FIN.PKG_REMESSA; T the title, CC its account, AG the account's
// agency, CA the carteira of its charging kind).
struct RegraNumeroImpresso {
    std::vector<int> bancos;
    QString (*expressao)(const Dialeto& d);
};

// Prefixes the routine name with its package and lets the dialect write the call, so every rule
// below emits calls written the same way for whichever database the connection speaks.
QString pkg(const Dialeto& d, const char* rotina) {
    return d.rotina(QStringLiteral("NORVA_FIN.PKG_REMESSA.") + QLatin1String(rotina));
}

// The stored bank number, or '0' when it is null; this is what a bank without a rule gets, and
// what a carteira that does not print the boleto is compared by.
const QString kNumeroOuZero = QStringLiteral("COALESCE(T.NUMERO_TITULO_BANCO, '0')");
// A blank or empty remittance carteira counts as none, and the printing carteira is taken instead.
const QString kCarteiraRemessa =
    QStringLiteral("COALESCE(NULLIF(TRIM(CA.CARTEIRA_REMESSA), ''), CA.CARTEIRA_IMPRESSAO)");

// Shared by banks 237, 633 and 229, and reused inside the rules of 653 and 224.
QString regraBradesco(const Dialeto& d) {
    return pkg(d, "NUMERO_TITULO_BRADESCO") + "(" + kCarteiraRemessa + ", T.NUMERO_TITULO_BANCO)";
}

const std::vector<RegraNumeroImpresso>& regrasNumeroImpresso() {
    // A function-local static built on the first call; the lambdas capture nothing, so they
    // convert to the plain function pointer the field holds.
    static const std::vector<RegraNumeroImpresso> regras = {
        {{1},
         [](const Dialeto& d) {
             // The routine receives the stored number (or '0') and the length of the account's
             // trimmed company code.
             return pkg(d, "NUMERO_TITULO_BRASIL") + "(" + kNumeroOuZero + ", LENGTH(TRIM(" +
                    d.comoTexto("CC.CODIGO_EMPRESA_BANCO") + ")))";
         }},
        {{104},
         [](const Dialeto& d) {
             return pkg(d, "NUMERO_TITULO_BANCO_CEF") + "(" + kCarteiraRemessa + ", " + kNumeroOuZero +
                    ", CC.UTILIZA_COBREBEMX)";
         }},
        {{237, 633, 229}, regraBradesco},
        // Left-padded with blanks to 12 (the printed number is trimmed afterwards, so only the cut stays).
        {{653},
         [](const Dialeto& d) {
             const QString v = "COALESCE(" + regraBradesco(d) + ", '')";
             // Trace: v = '12345' (length 5) gives SUBSTR(12 blanks || '12345', 6), the last 12
             // characters, seven blanks then 12345; a 14-character v keeps its first 12.
             return "CASE WHEN LENGTH(" + v + ") >= 12 THEN SUBSTR(" + v +
                    ", 1, 12) ELSE SUBSTR('            ' || " + v + ", LENGTH(" + v + ") + 1) END";
         }},
        {{246},
         [](const Dialeto& d) {
             // For a title of any other bank the CASE yields NULL, and the TRIM(...) =
             // :NOSSO_NUMERO comparison of step 3 is then never true, so such titles are not found
             // here.
             return "CASE WHEN T.CODIGO_BANCO = 237 THEN " + pkg(d, "NUMERO_TITULO_BRADESCO") +
                    "(CA.CARTEIRA_IMPRESSAO, T.NUMERO_TITULO_BANCO) END";
         }},
        {{348},
         [](const Dialeto& d) {
             // Unlike the shared rule, this passes the printing carteira directly and never the
             // remittance one.
             return pkg(d, "NUMERO_TITULO_BRADESCO") + "(CA.CARTEIRA_IMPRESSAO, T.NUMERO_TITULO_BANCO)";
         }},
        {{224},
         [](const Dialeto& d) {
             return "CASE WHEN T.CODIGO_BANCO = 237 THEN " + regraBradesco(d) + " ELSE " + kNumeroOuZero +
                    " END";
         }},
        {{399}, [](const Dialeto& d) { return pkg(d, "NUMERO_TITULO_HSBC") + "(T.NUMERO_TITULO_BANCO)"; }},
        {{637}, [](const Dialeto& d) { return pkg(d, "NUMERO_TITULO_HSBC") + "(" + kNumeroOuZero + ")"; }},
        {{320},
         [](const Dialeto& d) {
             // A '0' is put in front of what the routine returns, so the returned number must
             // carry that leading zero to match.
             return "'0' || " + pkg(d, "NUMERO_TITULO_BICBANCO") +
                    "(AG.CODIGO_AGENCIA, T.NUMERO_TITULO_BANCO)";
         }},
        {{707},
         [](const Dialeto& d) {
             // The carteira's VARIACAO column stands where the other rules pass a carteira.
             return pkg(d, "NUMERO_TITULO_BRADESCO") + "(CA.VARIACAO, T.NUMERO_TITULO_BANCO)";
         }},
        {{409},
         [](const Dialeto& d) { return pkg(d, "NUMERO_TITULO_UNIBANCO") + "(" + kNumeroOuZero + ")"; }},
        {{422}, [](const Dialeto& d) { return pkg(d, "NUMERO_TITULO_SAFRA") + "(" + kNumeroOuZero + ")"; }},
        // Over the last 7 characters of the bank number.
        {{453},
         [](const Dialeto& d) {
             // Example: a 10-character number gives SUBSTR(n, 4), characters 4 to 10, the last
             // seven; seven or fewer characters pass whole.
             return pkg(d, "NUMERO_TITULO_RURAL") + "(CC.IDENTIFICACAO_EMPRESA_COBRANCA, CASE WHEN LENGTH(" +
                    kNumeroOuZero + ") > 7 THEN SUBSTR(" + kNumeroOuZero + ", LENGTH(" + kNumeroOuZero +
                    ") - 6) ELSE " + kNumeroOuZero + " END)";
         }},
        {{745},
         [](const Dialeto& d) { return pkg(d, "NUMERO_TITULO_CITIBANK") + "(" + kNumeroOuZero + ")"; }},
        {{353, 33, 4},
         [](const Dialeto& d) { return pkg(d, "NUMERO_TITULO_SANTANDER") + "(" + kNumeroOuZero + ")"; }},
        {{748},
         [](const Dialeto& d) {
             // The beneficiary code is used, or the account number when the account has none.
             return pkg(d, "NUMERO_TITULO_SICREDI") +
                    "(AG.CODIGO_AGENCIA, CC.POSTO_AGENCIA, COALESCE(CC.CODIGO_CEDENTE, CC.NUMERO_CONTA),"
                    " T.NUMERO_TITULO_BANCO)";
         }},
    };
    return regras;
}

// Scans the rules in order and returns the first one listing the bank; a bank listed nowhere,
// including the -1 given for a non-integer code, compares by kNumeroOuZero.
QString numeroImpresso(const Dialeto& d, int banco) {
    for (const RegraNumeroImpresso& r : regrasNumeroImpresso())
        for (int b : r.bancos)
            if (b == banco) return r.expressao(d);
    return kNumeroOuZero;
}

// Turns "no row" into 0, which is how every selection below says "not found" and lets the next one
// run.
double primeiraChave(const std::optional<LinhaLida>& r) {
    return r ? r->numero("SEQUENCIAL_TITULO_RECEBER") : 0;
}

} // namespace

// Four selections, the first non-zero key wins; the last three take the first row the database gives.
double TF_ArquivoRetornoDetalhe::LocalizaSequencialTitulo(double codigoBanco, double chaveTitulo,
                                                          const QString& nossoNumero, double SeqConta) {
    const Dialeto& d = conexao_.dialeto();
    double titulo = 0;
    // 1. The key the remittance wrote into the company's control field.
    if (chaveTitulo > 0 && inteiro(chaveTitulo)) {
        // With a batch, the key is only checked against the batch and becomes the result itself;
        // without one, a query confirms that the title exists.
        if (lote)
            titulo = lote->tituloPorChave(qint64(chaveTitulo)) ? chaveTitulo : 0;
        else
            titulo =
                primeiraChave(primeiraLinha("SELECT SEQUENCIAL_TITULO_RECEBER FROM NORVA_FIN.TITULO_RECEBER"
                                            "\nWHERE SEQUENCIAL_TITULO_RECEBER = CAST(:CHAVE AS BIGINT)",
                                            {{"CHAVE", sqlNumero(chaveTitulo)}}));
    }
    // 2 and 4. The bank number equal as a number to the one returned, digits only; 2 also by account.
    const std::optional<QString> digitos = digitosDeTexto(nossoNumero);
    // Shared by steps 2 and 4: the stored number reduced to digits must be non-empty and, with
    // leading zeros stripped, equal :DIGITOS (for example '00-123' gives '00123' and then '123').
    // The title's own bank or its correspondent bank must also be the one given.
    const QString numeroIgual =
        d.somenteNumeros("NUMERO_TITULO_BANCO") + " <> ''\n  AND LTRIM(" +
        d.somenteNumeros("NUMERO_TITULO_BANCO") + ", '0') = CAST(:DIGITOS AS VARCHAR(60))" +
        "\n  AND (CODIGO_BANCO = CAST(:BANCO AS BIGINT) OR BANCO_CORRESPONDENTE = CAST(:BANCO AS BIGINT))";
    // SEQCONTA 0 lifts the account restriction; otherwise either the title's account or its
    // correspondent account must match.
    if (titulo == 0 && digitos)
        titulo = primeiraChave(primeiraLinha(
            "SELECT SEQUENCIAL_TITULO_RECEBER FROM NORVA_FIN.TITULO_RECEBER"
            "\nWHERE " +
                numeroIgual +
                "\n  AND (CAST(:SEQCONTA AS BIGINT) = 0"
                "\n       OR SEQUENCIAL_CONTA_CORRENTE = CAST(:SEQCONTA AS BIGINT)"
                "\n       OR SEQ_CONTA_CORRESPONDENTE = CAST(:SEQCONTA AS BIGINT))" +
                d.primeiraLinha(),
            {{"DIGITOS", *digitos}, {"BANCO", sqlNumero(codigoBanco)}, {"SEQCONTA", sqlNumero(SeqConta)}}));
    // 3. Open titles whose number, as the bank prints it, is the one returned.
    const QString nosso = aparar(nossoNumero);
    // Runs only with a non-blank trimmed number. Only open titles (DATA_BAIXA null) are searched,
    // and titles whose number is '.' are excluded.
    if (titulo == 0 && !nosso.isEmpty()) {
        // A fractional bank code maps to -1, so it falls to kNumeroOuZero rather than to a
        // truncated bank's rule.
        const int banco = inteiro(codigoBanco) ? int(codigoBanco) : -1;
        // IMPRIME_BOLETO 0 compares the stored number and 1 the printed number; any other value
        // leaves the CASE NULL, so that title never matches.
        titulo = primeiraChave(primeiraLinha(
            "SELECT T.SEQUENCIAL_TITULO_RECEBER FROM NORVA_FIN.TITULO_RECEBER T"
            "\nJOIN NORVA_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE"
            "\nJOIN NORVA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CC.SEQUENCIAL_AGENCIA"
            "\nJOIN NORVA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA"
            "\nJOIN NORVA_FIN.CARTEIRA CA ON CA.CODIGO_CARTEIRA = EC.CODIGO_CARTEIRA"
            "\nWHERE T.CODIGO_BANCO = CAST(:CODIGO_BANCO AS BIGINT)"
            "\n  AND T.DATA_BAIXA IS NULL"
            "\n  AND T.NUMERO_TITULO_BANCO IS NOT NULL AND T.NUMERO_TITULO_BANCO <> '.'"
            "\n  AND TRIM(" +
                d.comoTexto("CASE WHEN CA.IMPRIME_BOLETO = 0 THEN " + kNumeroOuZero +
                            " WHEN CA.IMPRIME_BOLETO = 1 THEN " + numeroImpresso(d, banco) + " END") +
                ") = CAST(:NOSSO_NUMERO AS VARCHAR(60))" + d.primeiraLinha(),
            {{"CODIGO_BANCO", sqlNumero(codigoBanco)}, {"NOSSO_NUMERO", nosso}}));
    }
    // The same as step 2 without any account restriction, as the last attempt.
    if (titulo == 0 && digitos)
        titulo = primeiraChave(
            primeiraLinha("SELECT SEQUENCIAL_TITULO_RECEBER FROM NORVA_FIN.TITULO_RECEBER\nWHERE " +
                              numeroIgual + d.primeiraLinha(),
                          {{"DIGITOS", *digitos}, {"BANCO", sqlNumero(codigoBanco)}}));
    // Lets the host run its event callback after every search, whether or not a title was found.
    if (processarEventos) processarEventos();
    return titulo;
}

double TF_ArquivoRetornoDetalhe::LocalizaTituloFactoring(double, double identificadorTitulo) {
    // A zero or negative identifier returns 0 without querying; the bank code argument is ignored.
    if (identificadorTitulo <= 0) return 0;
    return primeiraChave(primeiraLinha("SELECT SEQUENCIAL_TITULO_RECEBER FROM NORVA_FIN.TITULO_RECEBER"
                                       "\nWHERE IDENTIFICADOR_TITULO_BANCO = :IDENTIFICADOR" +
                                           conexao_.dialeto().primeiraLinha(),
                                       {{"IDENTIFICADOR", sqlNumero(identificadorTitulo)}}));
}

// Seven steps, each only while no account is found (the account rules excepted); a credit account of the
// account found takes its place, the account found stays in chaveContaOriginal.
void TF_ArquivoRetornoDetalhe::LocalizaChaveConta(double codigoBanco, double numeroConta,
                                                  const QString& identificacaoEmpresaBanco,
                                                  double chaveTitulo, double& chaveConta,
                                                  double& chaveContaOriginal, double& cobrancaCaucionada,
                                                  double carteirabanco) {
    const Dialeto& d = conexao_.dialeto();
    // Reset first, because step 5 runs only when an account was actually read, which this value
    // being above 0 records.
    chaveContaOriginal = 0;
    const QString colunas = QStringLiteral("SELECT C.SEQUENCIAL_CONTA_CORRENTE, C.SEQ_CONTA_CREDITO,"
                                           " C.COBRANCA_CAUCIONADA FROM NORVA_FIN.CONTA_CORRENTE C");
    // Only active accounts at an agency of the given bank qualify for steps 2 to 4, 6 and 7.
    const QString ativaDoBanco =
        QStringLiteral("\nJOIN NORVA_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA"
                       "\nWHERE C.ATIVA = 'S' AND A.CODIGO_BANCO = CAST(:BANCO AS BIGINT)");
    bool achou = false;
    // No row leaves all three outputs untouched. A row with a credit account reports that account,
    // keeping the found one as original; for example, account 15 with SEQ_CONTA_CREDITO 22 gives
    // chaveConta 22 and chaveContaOriginal 15.
    auto ler = [&](const QString& sql, const QList<QPair<QString, QVariant>>& valores) {
        const std::optional<LinhaLida> r = primeiraLinha(sql, valores);
        if (!r) return;
        const QVariant credito = (*r)["SEQ_CONTA_CREDITO"];
        const double conta = r->numero("SEQUENCIAL_CONTA_CORRENTE");
        chaveConta = credito.isNull() ? conta : credito.toDouble();
        chaveContaOriginal = conta;
        cobrancaCaucionada = r->numero("COBRANCA_CAUCIONADA");
        achou = true;
    };
    // A text column equal to a whole number (leading zeros do not count).
    auto igualANumero = [](const QString& coluna, const QString& parametro) {
        // Compares by the column's digits as a number, so '00123' equals 123; a blank column never
        // matches.
        return "TRIM(" + coluna + ") <> '' AND " + sqlNumeroDeTexto(coluna) + " = CAST(:" + parametro +
               " AS VARCHAR(40))";
    };
    // Without a usable number, steps 2, 6 and 7 are skipped.
    const std::optional<QString> numero = digitosDeNumero(numeroConta);

    // Steps 1 to 4 and 6 to 7 read the line's account data only: a group asks them once per value. An
    // account found sets all three outputs; none found leaves the caucionada flag as the caller gave it.
    auto lembrando = [&](const QString& passos, const std::function<void()>& buscar) {
        QString k;
        if (lote) {
            // The key joins the group tag, the bank, the account key as it stands when the group
            // starts, the account number and the identification text. Group 6-7 therefore sees the
            // key after step 5.
            k = passos + LoteImportacao::chave({codigoBanco, chaveConta, numeroConta}) +
                identificacaoEmpresaBanco;
            // The remembered list holds account, original account, caucionada flag and found flag,
            // in the order lembrar stores them below.
            if (const QList<double>* r = lote->lembrado(k)) {
                chaveConta = (*r)[0];
                chaveContaOriginal = (*r)[1];
                // The flag is restored only if that search found an account, matching the rule
                // that a miss keeps the caller's flag.
                if ((*r)[3] != 0) cobrancaCaucionada = (*r)[2];
                return;
            }
        }
        // Cleared before each group so that the stored found flag describes this group's search
        // alone.
        achou = false;
        buscar();
        // Misses are remembered too, so a repeated value that found nothing is not queried again.
        if (lote) lote->lembrar(k, {chaveConta, chaveContaOriginal, cobrancaCaucionada, achou ? 1.0 : 0.0});
    };
    lembrando(QStringLiteral("1-4|"), [&] {
        // 1. The key the remittance wrote.
        if (chaveConta != 0) {
            const double chave = chaveConta;
            // Zeroed before the lookup, so a fractional key or an unknown one leaves 0 and lets
            // steps 2 to 4 run.
            chaveConta = 0;
            if (inteiro(chave))
                ler(colunas + "\nWHERE C.SEQUENCIAL_CONTA_CORRENTE = CAST(:CHAVE AS BIGINT)",
                    {{"CHAVE", sqlNumero(chave)}});
        }
        // 2. The account number.
        if (chaveConta == 0 && numero)
            ler(colunas + ativaDoBanco + "\n  AND " + igualANumero("C.NUMERO_CONTA", "NUMEROCONTA") +
                    d.primeiraLinha(),
                {{"BANCO", sqlNumero(codigoBanco)}, {"NUMEROCONTA", *numero}});
        // 3. The company's code at the bank, as a number.
        if (chaveConta == 0)
            ler(colunas + ativaDoBanco +
                    "\n  AND (C.CODIGO_EMPRESA_BANCO = :CODIGOEMPRESABANCO OR CAST(NULLIF(" +
                    d.somenteNumeros("C.IDENTIFICACAO_EMPRESA_COBRANCA") +
                    ", '') AS NUMERIC) = :CODIGOEMPRESABANCO)" + d.primeiraLinha(),
                {{"BANCO", sqlNumero(codigoBanco)},
                 {"CODIGOEMPRESABANCO", sqlNumero(StrParaFloat(identificacaoEmpresaBanco, 0))}});
        // 4. The same as text. The code column is compared only with an identification made of digits.
        if (chaveConta == 0) {
            const std::optional<QString> codigo = digitosDeTexto(identificacaoEmpresaBanco);
            // Only an identification made entirely of ASCII digits binds the code parameter.
            // Otherwise it is null, so the code comparison is never true and only the
            // identification column is compared.
            const bool soDigitos =
                codigo && !identificacaoEmpresaBanco.isEmpty() &&
                std::all_of(identificacaoEmpresaBanco.begin(), identificacaoEmpresaBanco.end(),
                            [](QChar c) { return c >= u'0' && c <= u'9'; });
            ler(colunas + ativaDoBanco + "\n  AND ((" +
                    igualANumero(d.comoTexto("C.CODIGO_EMPRESA_BANCO"), "CODIGOEMPRESABANCO") + ") OR " +
                    d.somenteNumeros("C.IDENTIFICACAO_EMPRESA_COBRANCA") +
                    " = CAST(:IDENTIFICACAOEMPRESABANCO AS VARCHAR(60)))" + d.primeiraLinha(),
                {{"BANCO", sqlNumero(codigoBanco)},
                 {"CODIGOEMPRESABANCO", soDigitos ? QVariant(*codigo) : Consulta::nulo()},
                 {"IDENTIFICACAOEMPRESABANCO", identificacaoEmpresaBanco}});
        }
    });
    // 5. The host's account rules may send the line to another account.
    if (chaveContaOriginal > 0) {
        std::optional<LoteImportacao> avulso;
        // Without a batch, a temporary LoteImportacao on this connection supplies the rules and is
        // discarded at the end of the block.
        LoteImportacao& regras = lote ? *lote : avulso.emplace(conexao_);
        const QVariant liquidacao = regras.contaLiquidacao(chaveContaOriginal, chaveTitulo, carteirabanco);
        // A settlement account from the rules replaces chaveConta, but chaveContaOriginal still
        // names the account that was found. Since chaveConta is then non-zero, steps 6 and 7 do
        // nothing.
        if (!liquidacao.isNull()) chaveConta = liquidacao.toDouble();
    }
    // Reached after step 5, so a line that step 5 sent to another account skips these searches.
    lembrando(QStringLiteral("6-7|"), [&] {
        // 6. Account number and check digit written together.
        if (chaveConta == 0 && numero)
            ler(colunas + ativaDoBanco + "\n  AND " +
                    igualANumero("C.NUMERO_CONTA || COALESCE(C.DIGITO, '')", "NUMEROCONTA") +
                    d.primeiraLinha(),
                {{"BANCO", sqlNumero(codigoBanco)}, {"NUMEROCONTA", *numero}});
        // 7. Sicredi: the beneficiary code.
        if (chaveConta == 0 && numero && codigoBanco == 748)
            ler(colunas + ativaDoBanco + "\n  AND " + igualANumero("C.CODIGO_CEDENTE", "NUMEROCONTA") +
                    d.primeiraLinha(),
                {{"BANCO", sqlNumero(codigoBanco)}, {"NUMEROCONTA", *numero}});
    });
}

} // namespace cobranca
