-- Session routines: application role, national-language settings, current company, rights.

-- The role check is a challenge and response, so the role password never reaches the server (Qt sends
-- bound values inside the statement text, which a server log may keep): desafio_papel gives the salt
-- and a one-time challenge; set_role_norva_user takes sha256(challenge || sha256(salt || password)).
-- A wrong answer stops the session set-up with a clear error.
CREATE FUNCTION norva.desafio_papel() RETURNS TEXT
LANGUAGE plpgsql AS $$
DECLARE
    v_desafio TEXT := replace(gen_random_uuid()::TEXT, '-', '');
BEGIN
    PERFORM set_config('norva.desafio', v_desafio, false);
    RETURN COALESCE((SELECT valor FROM norva.instalacao WHERE chave = 'sal'), '') || '|' || v_desafio;
END;
$$;

CREATE FUNCTION norva.set_role_norva_user(p_prova TEXT) RETURNS INTEGER
LANGUAGE plpgsql AS $$
DECLARE
    v_esperado TEXT;
    v_desafio TEXT := COALESCE(current_setting('norva.desafio', true), '');
BEGIN
    PERFORM set_config('norva.desafio', '', false);
    SELECT valor INTO v_esperado FROM norva.instalacao WHERE chave = 'papel.NORVA_USER';
    IF v_esperado IS NULL OR v_desafio = ''
       OR encode(sha256(convert_to(v_desafio || v_esperado, 'UTF8')), 'hex') <> COALESCE(p_prova, '') THEN
        RAISE EXCEPTION 'senha inválida para o papel NORVA_USER; papel não habilitado'
            USING ERRCODE = '28P01';
    END IF;
    PERFORM set_config('norva.papel', 'NORVA_USER', false);
    RETURN 1;
END;
$$;

CREATE FUNCTION norva.set_nls_parameters() RETURNS INTEGER
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('datestyle', 'ISO, DMY', false);
    RETURN 1;
END;
$$;

CREATE FUNCTION norva.so_numero(p_texto TEXT) RETURNS TEXT
LANGUAGE sql IMMUTABLE AS $$
    SELECT regexp_replace(p_texto, '[^0-9]', '', 'g')
$$;

CREATE FUNCTION norva_pkg_norva.set_empresa(p_empresa NUMERIC) RETURNS INTEGER
LANGUAGE plpgsql AS $$
BEGIN
    PERFORM set_config('norva.empresa', COALESCE(p_empresa, 0)::TEXT, false);
    RETURN 1;
END;
$$;

CREATE FUNCTION norva_pkg_norva.get_empresa() RETURNS NUMERIC
LANGUAGE sql STABLE AS $$
    SELECT COALESCE(NULLIF(current_setting('norva.empresa', true), '')::NUMERIC, 0)
$$;

CREATE FUNCTION norva_pkg_norva.get_usuario() RETURNS TEXT
LANGUAGE sql STABLE AS $$
    SELECT upper(session_user::TEXT)
$$;

CREATE FUNCTION norva_pkg_norva.get_id_usuario() RETURNS INTEGER
LANGUAGE sql STABLE AS $$
    SELECT COALESCE((SELECT id_usuario FROM norva.usuario WHERE nome = upper(session_user::TEXT)), 0)
$$;

-- Rights of the session's user; a missing row gives null, which the windows read as 0.
CREATE FUNCTION norva_pkg_norva.get_no_insert() RETURNS INTEGER
LANGUAGE sql STABLE AS $$
    SELECT no_insert FROM norva.direito_usuario WHERE usuario = upper(session_user::TEXT)
$$;

CREATE FUNCTION norva_pkg_norva.get_no_update() RETURNS INTEGER
LANGUAGE sql STABLE AS $$
    SELECT no_update FROM norva.direito_usuario WHERE usuario = upper(session_user::TEXT)
$$;

CREATE FUNCTION norva_pkg_norva.get_no_delete() RETURNS INTEGER
LANGUAGE sql STABLE AS $$
    SELECT no_delete FROM norva.direito_usuario WHERE usuario = upper(session_user::TEXT)
$$;
