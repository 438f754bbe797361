/*
 * Stages return lines on the frame's connection, each inside the savepoint LINHA_RETORNO. Before
 * the first line, iniciarLinha runs the frame's start step once and clears the import errors. It
 * opens a transaction of its own only when none is open. Each line must then end with
 * concluirLinha, which releases the savepoint and may commit the group, or with desfazerLinha,
 * which rolls it back. The destructor undoes a line still open and commits what this object began.
 */
#include "retorno/gravacao_em_grupos.h"

#include "retorno/arquivo_retorno_detalhe.h"
#include "session/conexao.h"
#include "session/erros.h"

#include <QSqlError>
#include <QSqlQuery>

namespace cobranca::retorno {

namespace {
const QString kSavepoint = QStringLiteral("SAVEPOINT LINHA_RETORNO");
const QString kRelease = QStringLiteral("RELEASE SAVEPOINT LINHA_RETORNO");
const QString kRollback = QStringLiteral("ROLLBACK TO SAVEPOINT LINHA_RETORNO");
} // namespace

GravacaoEmGrupos::GravacaoEmGrupos(TF_ArquivoRetornoDetalhe& f) : f_(f), c_(f.conexao()) {}

GravacaoEmGrupos::~GravacaoEmGrupos() {
    try {
        // A line left open by an error is rolled back first, so a half-staged line is never
        // committed.
        if (linhaAberta_) desfazerLinha();
        concluir();
    } catch (...) {
        // Already unwinding from the reader's own error; a failed commit is rolled back by the connection.
        if (proprio_ && c_.emTransacao()) {
            try {
                c_.rollback();
            } catch (...) {
            }
        }
    }
}

// Savepoints are not statements a server prepares, so they run as plain text.
void GravacaoEmGrupos::executar(const QString& sql) {
    c_.registrarExecucao(sql);
    QSqlQuery q(c_.db());
    if (!q.exec(sql)) throw ErroBanco(q.lastError().text());
}

void GravacaoEmGrupos::iniciarLinha() {
    if (!iniciada_) {
        iniciada_ = true;
        if (f_.aoIniciarGravacao) f_.aoIniciarGravacao();
        f_.LimparErrosImportacao();
    }
    // When the start step has already opened a transaction, proprio_ stays false and this object
    // never commits it or rolls it back.
    if (!c_.emTransacao()) {
        c_.iniciarTransacao();
        proprio_ = true;
        linhas_ = 0;
        relogio_.start();
    }
    executar(kSavepoint);
    linhaAberta_ = true;
}

void GravacaoEmGrupos::concluirLinha() {
    linhaAberta_ = false;
    executar(kRelease);
    ++linhas_;
    // A group commits on its 500th released line, or on the first line released 200 ms or more
    // after its transaction began, whichever comes first.
    if (proprio_ && (linhas_ >= kLinhasPorGrupo || relogio_.elapsed() >= kMilissegundosPorGrupo)) concluir();
}

void GravacaoEmGrupos::desfazerLinha() {
    linhaAberta_ = false;
    executar(kRollback);
    // Rolling back to a savepoint leaves it defined. Releasing it as well leaves the connection as
    // a concluded line does, before the next savepoint.
    executar(kRelease);
}

void GravacaoEmGrupos::concluir() {
    if (proprio_ && c_.emTransacao()) c_.commit();
    proprio_ = false;
}

} // namespace cobranca::retorno
