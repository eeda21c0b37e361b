-- Block and unblock of a storage address: the history row is written only through this routine,
-- with a reason that is active and meant for that action; the user and the time are the server's.
-- Blocking changes the warehouse's address: the login needs to be allowed to change records
-- (no NO_UPDATE restriction) and to use the warehouse's company.
CREATE OR REPLACE FUNCTION kavro_mat.pkg_endereco_almoxarifado__registra_bloqueio(p_id_endereco_almoxarifado numeric,
                                                                                  p_id_motivo_bloqueio_endereco numeric,
                                                                                  p_tipo varchar,
                                                                                  p_observacao varchar)
RETURNS integer LANGUAGE plpgsql SECURITY DEFINER SET search_path = pg_catalog, kavro_mat, kavro, pg_temp AS $$
DECLARE
    v_count integer;
BEGIN
    IF p_tipo IS NULL OR p_tipo NOT IN ('B', 'D') THEN
        RAISE EXCEPTION 'Atenção! Ação de bloqueio inválida.';
    END IF;
    IF EXISTS (SELECT 1 FROM kavro.usuario_restricao r WHERE r.usuario = session_user AND r.no_update = 1) THEN
        RAISE EXCEPTION 'Atenção! O usuário % não tem permissão para alterar registros (%).',
            session_user, 'KAVRO_MAT.ENDERECO_ALMOXARIFADO';
    END IF;
    IF EXISTS (SELECT 1 FROM kavro_mat.endereco_almoxarifado e
                 JOIN kavro_mat.almoxarifado a ON a.codigo_almoxarifado = e.codigo_almoxarifado
                WHERE e.id_endereco_almoxarifado = p_id_endereco_almoxarifado
                  AND kavro.permissao_empresa(a.codigo_empresa) <> 1) THEN
        RAISE EXCEPTION 'Atenção! A empresa do almoxarifado não é permitida ao usuário %.', session_user;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM kavro_mat.motivo_bloqueio_endereco mb
                    WHERE mb.id_motivo_bloqueio_endereco = p_id_motivo_bloqueio_endereco
                      AND mb.ativo = 1 AND mb.acao = p_tipo) THEN
        RAISE EXCEPTION 'Motivo inválido ou não cadastrado.';
    END IF;
    INSERT INTO kavro_mat.historico_bloqueio_endereco (id_endereco_almoxarifado, id_motivo_bloqueio_endereco, tipo,
                                                       usuario, data, observacao)
    SELECT e.id_endereco_almoxarifado, p_id_motivo_bloqueio_endereco, p_tipo, session_user, localtimestamp(0),
           p_observacao
      FROM kavro_mat.endereco_almoxarifado e
     WHERE e.id_endereco_almoxarifado = p_id_endereco_almoxarifado;
    GET DIAGNOSTICS v_count = ROW_COUNT;
    RETURN v_count;
END
$$;
REVOKE ALL ON FUNCTION kavro_mat.pkg_endereco_almoxarifado__registra_bloqueio(numeric, numeric, varchar, varchar)
    FROM PUBLIC;
