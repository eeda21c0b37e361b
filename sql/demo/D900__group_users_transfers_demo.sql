-- Demo: the employees behind the demo logins, carriers, and transfer parameters of a few groups.

INSERT INTO kavro_rh.funcionario (nome, username) VALUES
 ('Ana Paula Schneider', 'ANA'), ('Bruno Kessler', 'BRUNO'), ('Carla Dalla Costa', 'CARLA'),
 ('Diego Bortolini', 'DIEGO')
ON CONFLICT (username) DO NOTHING;

-- The second carrier's entity is deactivated.
INSERT INTO kavro_ven.transportadora (sequencial_transportadora, id_entidade) VALUES (1, 2), (2, 3)
ON CONFLICT DO NOTHING;

INSERT INTO kavro_mat.grupo_parametro_transferencia (id_grupo_parametro_tran, codigo_familia, codigo_grupo,
    codigo_empresa, categoria_saida, sequencial_transportadora)
SELECT nextval('kavro_mat.sq_grupo_parametro_trans'), v.f, v.g, v.e, v.c, v.t
  FROM (VALUES (3, 3, 1, 1, 1), (3, 3, 2, 1, 1)) v(f, g, e, c, t)
 WHERE EXISTS (SELECT 1 FROM kavro_mat.grupo g WHERE g.codigo_familia = v.f AND g.codigo_grupo = v.g)
   AND NOT EXISTS (SELECT 1 FROM kavro_mat.grupo_parametro_transferencia);
